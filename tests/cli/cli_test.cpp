/*
 * Runs zendrik-cli through the test harness in temporary work folders and checks the exit status,
 * the text on each stream and the files left behind. The cases pin three outcomes: 0 for a
 * finished run, 1 when a route or listing cannot be read, and 2 for bad use of the command line.
 * Configuration tests save qel10.cfg and compare it as exact text, and listing tests feed qel.tmp
 * with written or damaged bytes. The last group runs the same route twice with one seed and
 * compares the temporary routes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/cli_harness.h"
#include "foundation/text_buffer.h"
#include "listing/command_listing.h"
#include "platform/files.h"

namespace zendrik {
namespace {

using testing::CliResult;
using testing::CliWorkFolder;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CliUsage, BadUseGivesStatusTwoAndSaysWhatWasWrong) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The route names here are never written to the work folder, so status 2 instead of 1 shows
    // that the arguments are judged before a route is read. Messages are compared by part, which
    // leaves the text around them free to change.
    const Case cases[] = {
        {{}, "A subcommand is required"},
        {{"process"}, "ROUTE is required"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"process", "r.csv", "--bogus"}, "--bogus"},
        {{"process", "r.txt"}, "the route must be a .rw, .csv or .kvt file: r.txt"},
        {{"process", "r.csv", "--set", "noSuchField=1"}, "unknown starting option \"noSuchField\""},
        {{"process", "r.csv", "--set", "pathChancePercent=lots"},
         "pathChancePercent needs a whole number, not \"lots\""},
        {{"process", "r.csv", "--set", "pathChancePercent"}, "--set needs FIELD=VALUE"},
        {{"chart", "r.csv", "--seed", "minus"}, "--seed"},
        {{"start", "r.csv", "--choice", "maybe"}, "--choice"},
        {{"listing"}, "FILE is required"},
    };
    // One folder serves all the cases, so the two checks after the loop cover every run at once.
    CliWorkFolder work;
    for (const Case& c : cases) {
        const CliResult result = work.run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
    }
    // Nothing ran: no listing, no configuration written.
    EXPECT_FALSE(work.exists("qel.tmp"));
    EXPECT_FALSE(work.exists("qel10.cfg"));
}

TEST(CliUsage, HelpDocumentsTheCommandsAndExitStatuses) {
    CliWorkFolder work;
    const CliResult result = work.run({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* part : {"process", "chart", "start", "restore", "listing", "qel10.cfg",
                             "--set FIELD=VALUE", "pathChancePercent", "Exit status: 0", "2 for"})
        EXPECT_TRUE(contains(result.out, part)) << part;
    // A subcommand has its own help with its own options, and asking for it succeeds although
    // ROUTE, which process otherwise requires, is absent.
    const CliResult processHelp = work.run({"process", "--help"});
    EXPECT_EQ(processHelp.status, 0);
    for (const char* part : {"--train", "--seed", "--set", "--out", "--choice", "--save"})
        EXPECT_TRUE(contains(processHelp.out, part)) << part;
}

TEST(CliRoute, UnreadableRouteGivesStatusOneAndTheMessage) {
    CliWorkFolder work;
    for (const char* command : {"process", "chart", "start"}) {
        const CliResult result = work.run({command, "routes/missing.csv"});
        EXPECT_EQ(result.status, 1) << command;
        // The argument is written with a forward slash, but the message shows the path with the
        // platform's separator, hence PathSeparator in the expected text.
        EXPECT_EQ(result.err, std::string("Error: Could not read route file:\nroutes") +
                                  PathSeparator + "missing.csv (the file does not exist)\n")
            << command;
        EXPECT_EQ(result.out, "");
    }
}

TEST(CliRoute, SetRulesRunBeforeSaving) {
    CliWorkFolder work;
    // The folders and line 4 come from the file that is read first.
    work.write("qel10.cfg", "/s\n/r\n/t\n1 0 0 0 0 1\n650 653 700 20 710\n0 0 59400 0\n");
    // The route is missing on purpose: the run ends with status 1, yet --save has already written
    // the configuration. The chance of 250 is stored as 100, its upper limit, and mode 712
    // replaces the time 59400 with the drawn one, 61 * 60 = 3660 seconds. The signal system name
    // becomes a seventh line without a line end.
    const CliResult result =
        work.run({"process", "missing.csv", "--seed", "7", "--set", "pathChancePercent=250",
                  "--set", "timetableMode=712", "--set", "signalSystemName=Classic", "--save"});
    EXPECT_EQ(result.status, 1);
    // Seed 7's first draw is 61: 61 minutes after midnight.
    EXPECT_EQ(work.read("qel10.cfg"),
              "/s\n/r\n/t\n1 0 0 0 0 1\n650 653 700 100 712\n0 0 3660 0\nClassic");
}

TEST(CliRoute, CustomTimeAsTheDialogShowsIt) {
    CliWorkFolder work;
    work.write("qel10.cfg", "/s\n/r\n/t\n0 0 0 0 0 0\n650 653 700 20 711\n0 0 59400 0\n");
    // The time is hours and minutes parted by a dot and is saved in seconds: 16 * 3600 + 45 * 60 =
    // 60300. The file starts with 59400, which is 16.30, so an ignored option would show. Mode 711
    // is the custom timetable, which keeps the given time where 712 would draw one.
    work.run({"process", "missing.csv", "--set", "customTime=16.45", "--save"});
    EXPECT_EQ(work.read("qel10.cfg"), "/s\n/r\n/t\n0 0 0 0 0 0\n650 653 700 20 711\n0 0 60300 0\n");
}

TEST(CliListing, PrintsCodesAndFields) {
    TextBuffer listing;
    std::string position = "1000";
    writeListingLine(listing, 0, position);
    std::string rail = "1;2;";
    writeListingLine(listing, 53, rail);
    // A code written without a field still prints its tab, so the expected output has "6\t" with
    // nothing after it.
    writeListingLine(listing, 6);
    std::string annotation = "1;0;0";
    writeListingLine(listing, -2, annotation);
    std::string text = listing.takeText();
    text += "\r\n";  // an empty line
    CliWorkFolder work;
    work.write("qel.tmp", text);
    const CliResult result = work.run({"listing", "qel.tmp"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "0\t1000\n53\t1;2;\n6\t\n-2\t1;0;0\n\n");
}

TEST(CliListing, DamagedListingsNeverCrash) {
    std::mt19937 generator(5);
    // The lengths are given explicitly because a zero byte would otherwise end the string early.
    // The literals are split before "abc" and "ab" because a hex escape takes in every hex digit
    // that follows, so \x7F and the letters would merge into one escape.
    std::vector<std::string> damaged = {
        std::string("\x55\x1F\xFF\xFF", 4),  // huge long-form prefix, cut
        std::string("\x55\x1F\x7F\x7F"
                    "abc\r\n",
                    9),  // stated length far past the line
        std::string("\x55\xFD"
                    "ab",
                    4),                      // cut line without its end
        std::string("\x55\x21\x00\x21", 4),  // a zero byte
        std::string(1, '\x01') + "\n\n\r\r\n",
    };
    // The generator has a fixed seed, so the 4096 bytes are the same on every run and a failure
    // can be repeated.
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(generator());
    damaged.push_back(noise);

    CliWorkFolder work;
    for (const std::string& bytes : damaged) {
        work.write("qel.tmp", bytes);
        const CliResult result = work.run({"listing", "qel.tmp"});
        EXPECT_EQ(result.status, 0);
    }
    EXPECT_EQ(work.run({"listing", "qel.tmp"}).status, 0);
    // The prefix states more bytes than the line holds. The field is cut to what is there, so the
    // three letters print under code 53 and the line end is not taken into the field.
    work.write("qel.tmp", std::string("\x55\x1F\x7F\x7F"
                                      "abc\r\n",
                                      9));
    EXPECT_EQ(work.run({"listing", "qel.tmp"}).out, "53\tabc\n");
}

TEST(CliListing, UnreadableListingGivesStatusOne) {
    CliWorkFolder work;
    const CliResult result = work.run({"listing", "nothing.tmp"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: Could not read file:\nnothing.tmp\n");
}

}  // namespace
}  // namespace zendrik

namespace zendrik {
namespace {

// A word and its number set the same option: the runs write the same temporary route, and
// a run to a file (no terminal) prints no progress line, with or without --quiet.
TEST(CliWords, WordsRunAsTheirNumbers) {
    // The last row pairs two notations of one time: 16.30 is 16 * 3600 + 30 * 60 = 59400 seconds,
    // and customTime takes either.
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> numbers;
    } cases[] = {
        {{"--set", "signallingEffect=strong", "--set", "timetableMode=randomize"},
         {"--set", "signallingEffect=656", "--set", "timetableMode=712", "--quiet"}},
        {{"--set", "adhesionMode=poor", "--set", "randomizeTrackQuality=on", "--set",
          "alternativePathMode=relocate", "--set", "pathChancePercent=100"},
         {"--set", "adhesionMode=657", "--set", "randomizeTrackQuality=1", "--set",
          "alternativePathMode=702", "--set", "pathChancePercent=100"}},
        {{"--set", "timetableMode=custom", "--set", "customTime=16.30"},
         {"--set", "timetableMode=711", "--set", "customTime=59400"}},
    };
    for (const auto& c : cases) {
        std::string routes[2];
        for (int i = 0; i < 2; ++i) {
            // Each run gets a folder of its own, so the second cannot read the route left by the
            // first. Both use seed 3, without which the randomized options could differ between
            // the runs for reasons unrelated to the words.
            CliWorkFolder work;
            work.copyIn(ZENDRIK_EXAMPLES "/routes/demo-line.csv", "demo-line.csv");
            std::vector<std::string> arguments = {"process", "demo-line.csv", "--seed", "3"};
            const auto& extra = i == 0 ? c.words : c.numbers;
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            const CliResult result = work.run(arguments);
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            routes[i] = work.read("qeltemp.csv");
        }
        // Two empty routes would compare equal, so this check keeps the next one meaningful.
        EXPECT_FALSE(routes[0].empty());
        EXPECT_EQ(routes[0], routes[1]) << c.words[1];
    }
}

TEST(CliWords, WrongWordIsAUsageErrorNamingTheValidOnes) {
    CliWorkFolder work;
    const CliResult result = work.run({"process", "r.csv", "--set", "signallingEffect=loud"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "zendrik-cli: --set: signallingEffect takes none, light, medium or strong (or 650, "
              "651, 652 or 656), not \"loud\"\nRun with --help for more information.\n");
    const CliResult flag = work.run({"process", "r.csv", "--set", "tiltingTrain=maybe"});
    EXPECT_EQ(flag.status, 2);
    EXPECT_TRUE(contains(flag.err, "tiltingTrain takes on, off, yes, no, 1 or 0")) << flag.err;
}

TEST(CliWords, HelpListsTheWordsBeforeTheNumbers) {
    CliWorkFolder work;
    const CliResult result = work.run({"--help"});
    const auto words = result.out.find("signallingEffect=none|light|medium|strong");
    // Without this stop, a missing word list would only show as a confusing position in the
    // comparison below. That comparison takes the first "650" anywhere in the help, so the number
    // must not appear in any earlier text either.
    ASSERT_NE(words, std::string::npos) << result.out;
    EXPECT_LT(words, result.out.find("650"));
    EXPECT_TRUE(contains(result.out, "--quiet"));
}

}  // namespace
}  // namespace zendrik
