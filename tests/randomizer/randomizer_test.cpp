/*
 * Runs the randomizer over small listings and checks the route text, the progress steps, the
 * reported errors and the values left in the state. The RandomizerRun tests go through files:
 * run() saves a listing, calls randomizeRoute and reads the route back. The later tests build a
 * RandomizerState themselves and call randomizeListing, because they need the state after the walk
 * or feed it many listings without touching the disk. Nearly all the expected texts end with the
 * developer line, followed only by markers that were held back.
 */
#include "randomizer/randomizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/random_generator.h"
#include "listing/command_listing.h"
#include "platform/recording_user_interface.h"
#include "randomizer/listing_builder.h"
#include "randomizer/randomizer_state.h"
#include "randomizer/randomizer_world.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

using testing::Line;
using testing::listingOf;

// The line break at the start belongs to the text, so even the route of an empty listing begins
// with one.
constexpr const char* DeveloperLine = "\r\nroute.developerid 52807346";

// The members depend on their order: world is built on ui, and outputPath is worked out from
// folder, so both ui and folder must be declared before them.
class RandomizerRun : public ::testing::Test {
  protected:
    RandomizerRun() : world(ui) { world.templates.selectedTrain = "mytrain"; }

    // Reads outputPath at the time of the call, so a test can point it elsewhere first. The result
    // is false when the listing can't be read or the route can't be written.
    bool randomize() {
        return randomizeRoute(world.input(), folder.file("qel.tmp"), outputPath, &progress);
    }

    // Runs the randomizer on the listing and returns the route it wrote.
    std::string run(const std::string& listing) {
        // The route is read back from qeltemp.csv whatever outputPath says, so a test that changes
        // the path to another file has to call randomize() itself.
        folder.write("qel.tmp", listing);
        EXPECT_TRUE(randomize());
        EXPECT_TRUE(ui.errors().empty());
        return folder.read("qeltemp.csv");
    }

    testing::TempFolder folder;
    RecordingUserInterface ui;
    RecordingProgressSink progress;
    testing::RandomizerWorld world;
    std::string outputPath = folder.file("qeltemp.csv");
};

TEST_F(RandomizerRun, EmptyListingGivesOnlyTheDeveloperId) {
    EXPECT_EQ(run(""), DeveloperLine);
    // Progress is reported after a line, so a listing without lines gives no step at all, not even
    // a 0 or a 100.
    EXPECT_TRUE(progress.positions.empty());
}

// The walk shows the share of the listing read after each line, each change once: for listings
// of a few lines (where it jumps) and of many lines of mixed lengths (where lines share a value).
TEST_F(RandomizerRun, ProgressShowsTheShareReadAfterEachLine) {
    for (const int lines : {3, 7, 900}) {
        std::vector<testing::Line> entries;
        // Every third line is a position and the others carry 0 to 16 digits, which makes the
        // steps uneven.
        for (int i = 0; i < lines; ++i) {
            if (i % 3 == 0)
                entries.push_back({0, std::to_string(i * 25)});
            else
                entries.push_back({81, "0;" + std::string(static_cast<std::size_t>(i % 17), '7')});
        }
        const std::string listing = listingOf(entries);
        // The sink keeps the values of earlier runs, so they are cleared before each listing.
        progress.positions.clear();
        run(listing);
        std::vector<int> expected;
        for (std::size_t end = listing.find('\n'); end != std::string::npos;
             end = listing.find('\n', end + 1)) {
            // The line feed counts as read, hence end + 1, and the share is cut to a whole number:
            // a line ending after byte 20 of 60 shows 33. The last line ends at the listing's size
            // and gives exactly 100.
            const int shown = static_cast<int>(static_cast<double>(end + 1) * 100.0 /
                                               static_cast<double>(listing.size()));
            if (expected.empty() || expected.back() != shown) expected.push_back(shown);
        }
        EXPECT_EQ(progress.positions, expected) << lines;
    }
}

TEST_F(RandomizerRun, FirstPositionStartsTheFile) {
    EXPECT_EQ(run(listingOf({{0, "100"}})), std::string("\r\n100,") + DeveloperLine);
}

TEST_F(RandomizerRun, DefaultsWriteEachLineByItsTemplate) {
    // Several rules meet here. The folder becomes the selected train, annotation lines leave no
    // text, and 50.7 loses its fraction but keeps the field after it. Both markers are held back
    // under the default options and follow the developer line with their own positions, and the
    // one read without a distance gets 0.
    const std::string listing = listingOf({
        {1, ""},
        {20, "oldtrain"},
        {16, "1067"},
        {6, ""},
        {0, "0"},
        {58, "5"},
        {-2, "3;36000;3000;120"},
        {0, "50.7;x"},
        {66, "80;0"},
        {77, "board.png;200"},
        {-2, "0;850"},
        {-1, ""},
        {3, ""},
        {-2, ""},
        {0, "100"},
        {77, "sign.png"},
        {78, "0.3"},
    });
    EXPECT_EQ(run(listing), std::string("\r\nwith route\r\n"
                                        ".folder mytrain,\r\n"
                                        "route.gauge 1067,\r\n"
                                        "with track\r\n"
                                        "0,.pitch 5,\r\n"
                                        "50;x,.limit 80;0,\r\n"
                                        "with structure\r\n"
                                        "100,.height 0.3,") +
                                DeveloperLine +
                                "\r\n50,.marker board.png;200,\r\n100,.marker sign.png;0,");
}

// A position line comes out as the position in force: its number as read when "%d" prints it
// so, else as "%d" prints the value read (or the position before, for a line without one),
// with any further fields after it.
TEST_F(RandomizerRun, PositionLinesOfEveryFormComeOutAsThePositionInForce) {
    // An empty field and an unreadable one differ: the empty line after 007 repeats the position
    // 7, while "x" reads as 0 and does not keep the 12345678 before it. Positions may also go
    // backwards or below zero, as -5 shows.
    const std::string listing = listingOf({{0, "100"},
                                           {0, "007"},
                                           {0, ""},
                                           {0, "-5"},
                                           {0, "25;x"},
                                           {0, "123456789"},
                                           {0, "00"},
                                           {0, "12345678"},
                                           {0, "x"},
                                           {0, "50"}});
    EXPECT_EQ(run(listing), std::string("\r\n100,\r\n7,\r\n7,\r\n-5,\r\n25;x,\r\n123456789,"
                                        "\r\n0,\r\n12345678,\r\n0,\r\n50,") +
                                DeveloperLine);
}

// Off the side paths a free object keeps its fields as read when "%d" prints its rail as it
// stands; any other rail is written as "%d" prints the value read.
TEST_F(RandomizerRun, FreeObjectsOffTheSidePathsKeepARailPrintedAsRead) {
    // The rail 03 comes out as 3, and both "x" and a missing rail come out as 0. The fields after
    // the rail are kept in each case.
    const std::string listing = listingOf(
        {{0, "0"}, {81, "3;5;1.5"}, {81, "03;5"}, {81, "x;5"}, {81, "12;5"}, {81, ""}, {81, "7"}});
    EXPECT_EQ(run(listing), std::string("\r\n0,.freeobj 3;5;1.5,.freeobj 3;5,.freeobj 0;5,"
                                        ".freeobj 12;5,.freeobj 0,.freeobj 7,") +
                                DeveloperLine);
}

TEST_F(RandomizerRun, MarkersStayInPlaceWithoutPathChance) {
    // With no chance of a path there is no turnout a marker could get in the way of, so it is
    // written where it was read, its third value included.
    world.options.pathChancePercent = 0;
    EXPECT_EQ(run(listingOf({{0, "50"}, {77, "board.png;200;x"}})),
              std::string("\r\n50,.marker board.png;200;x,") + DeveloperLine);
}

TEST_F(RandomizerRun, ProgressRisesToOneHundredAtTheLastLine) {
    std::vector<Line> lines;
    for (int i = 0; i < 300; ++i) lines.push_back({0, std::to_string(i * 25)});
    // The added line is a code byte and a line end, three bytes in a listing of well over 300. The
    // share after the last valid line is therefore above 99 but below 100 and is cut to 99.
    const std::string listing = listingOf(lines) + std::string(1, listingCodeByte(-9)) + "\r\n";
    run(listing);
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(progress.positions.empty());
    // Strictly rising, not merely never falling: a value shown twice would fail as well.
    for (std::size_t i = 1; i < progress.positions.size(); ++i)
        EXPECT_LT(progress.positions[i - 1], progress.positions[i]);
    // The last line has no valid code and gives no step, so the bar stops short of 100.
    EXPECT_LT(progress.positions.back(), 100);
    run(listingOf(lines));
    EXPECT_EQ(progress.positions.back(), 100);
}

TEST_F(RandomizerRun, UnreadableListingIsReported) {
    // No qel.tmp is saved, so reading fails. The earlier route must survive that, which means the
    // output may not be opened for writing before the listing has been read.
    folder.write("qeltemp.csv", "old");
    outputPath = folder.file("qeltemp.csv");
    EXPECT_FALSE(randomize());
    EXPECT_EQ(ui.errors(),
              std::vector<std::string>{"Could not read file:\n\n" + folder.file("qel.tmp")});
    EXPECT_EQ(folder.read("qeltemp.csv"), "old");
}

TEST_F(RandomizerRun, UnwritableRouteIsReported) {
    folder.write("qel.tmp", listingOf({{0, "100"}}));
    // The folder "missing" is never created, so the listing is read as usual and only the writing
    // fails. The message must name the route's path, not the listing's.
    outputPath = folder.file("missing/qeltemp.csv");
    EXPECT_FALSE(randomize());
    EXPECT_EQ(ui.errors(), std::vector<std::string>{"Could not write file:\n\n" + outputPath});
}

TEST_F(RandomizerRun, ReplacesThePreviousRoute) {
    // The old file is far longer than the new route, so any part of it left behind the new text
    // would show up in the comparison.
    folder.write("qeltemp.csv", std::string(5000, 'x'));
    EXPECT_EQ(run(""), DeveloperLine);
}

TEST(RandomizerAnnotations, AreRecordedAndNeverWritten) {
    RecordingUserInterface ui;
    testing::RandomizerWorld world(ui);
    // The second station annotation, "3" alone at 1500, moves the start there and puts the missing
    // time and next position to 0, overwriting what the first one set. The kind 7 changes none of
    // the values checked.
    const std::string listing = listingOf({
        {0, "1000"},
        {-2, "3;36000;3000;120"},
        {0, "1500"},
        {-2, "0;850"},
        {-2, "7;1;2"},
        {-2, "3"},
    });
    RandomizerState state(world.input(), ListingLines(listing));
    // A null progress sink is allowed, and the walk then reports no steps.
    randomizeListing(state, nullptr);
    EXPECT_EQ(state.stations.stationStartPosition, 1500);
    EXPECT_EQ(state.stations.stationStartTime, 0);
    EXPECT_EQ(state.stations.nextStationPosition, 0);
    EXPECT_EQ(state.signalling.lastSignalSpacing, 850);
    EXPECT_EQ(state.currentPosition, 1500);
    EXPECT_EQ(state.previousPosition, 1000);
    EXPECT_EQ(std::string(state.outputBuffer.text()),
              std::string("\r\n1000,\r\n1500,") + DeveloperLine);

    // The full station annotation comes last here, so its own values are still in the state after
    // the walk: start 1000, time 36000, next position 3000 and running time 120.
    RandomizerState timed(world.input(),
                          ListingLines(listingOf({{0, "1000"}, {-2, "3;36000;3000;120"}})));
    randomizeListing(timed, nullptr);
    EXPECT_EQ(timed.stations.stationStartPosition, 1000);
    EXPECT_EQ(timed.stations.stationStartTime, 36000);
    EXPECT_EQ(timed.stations.nextStationPosition, 3000);
    EXPECT_EQ(timed.stations.stationRunningTime, 120);
}

// A path switch annotation offers its rail when it leaves the rail followed, its fields read
// as popInt reads them: one digit each, longer numbers, other texts and missing fields alike.
TEST(RandomizerAnnotations, PathSwitchesOfEveryFormOfferTheirRail) {
    struct Case {
        const char* arguments;
        std::vector<int> offered;
    };
    // The fields are the kind, the rail left and the rail offered. The path follows rail 0 here,
    // so "1;1;2" offers nothing, and "7;0;5" is not a switch. Since texts are compared as numbers,
    // "x" as the rail left reads as 0 and matches, so 6 is offered. A missing rail gives -1 and an
    // unreadable one 0, and both are still put on the list, as is -3.
    const Case cases[] = {
        {"1;0;2", {2}}, {"1;0;12", {12}}, {"1;1;2", {}},    {"1;0;x", {0}},
        {"1;0", {-1}},  {"1;00;3", {3}},  {"01;0;4", {4}},  {"1;0;2;9", {2}},
        {"7;0;5", {}},  {"1;x;6", {6}},   {"1;0;-3", {-3}}, {"1; 0;2", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        RecordingUserInterface ui;
        testing::RandomizerWorld world(ui);
        RandomizerState state(world.input(),
                              ListingLines(listingOf({{0, "0"}, {-2, c.arguments}})));
        // The annotation is the last line, so nothing after it in the listing can use up or change
        // the offered rails before they are compared.
        randomizeListing(state, nullptr);
        EXPECT_EQ(state.paths.candidateRails, c.offered);
    }
}

TEST(RandomizerDamagedListing, NeverCrashes) {
    RecordingUserInterface ui;
    testing::RandomizerWorld world(ui);
    // A fixed seed gives the same damaged listings in each run, so a failure can be repeated.
    RandomGenerator chance(12345);
    std::vector<std::string> listings;
    // Random bytes.
    for (int n = 0; n < 40; ++n) {
        std::string bytes(static_cast<std::size_t>(chance.choose(4000)), '\0');
        for (char& c : bytes) c = static_cast<char>(chance.choose(256));
        listings.push_back(bytes);
    }
    // Lines of valid codes with random fields, so that every handler meets damaged values.
    for (int n = 0; n < 40; ++n) {
        std::string lines;
        for (int k = chance.choose(60); k > 0; --k) {
            // Taking 2 off the draw brings in the negative codes, among them the -2 of the
            // annotations.
            lines.push_back(listingCodeByte(chance.choose(94) - 2));
            // Adding 1 keeps zero bytes out of these fields. Line breaks can still be drawn, so
            // one of these lines may fall apart into several.
            for (int b = chance.choose(12); b > 0; --b)
                lines.push_back(static_cast<char>(chance.choose(254) + 1));
            lines += "\r\n";
        }
        listings.push_back(lines);
    }
    // Lines cut anywhere, fields with stated lengths far beyond the line.
    const std::string whole = listingOf({{0, "100"},
                                         {20, "t"},
                                         {-2, "1;0;2"},
                                         {77, "m.png;100"},
                                         {25, "1;0;" + std::string(300, 'p')},
                                         {-2, "3;1;2;3"},
                                         {0, "125"}});
    // Takes each beginning of the listing, from the empty one to the whole. Cuts inside the field
    // of 300 characters leave a stated length that runs past the end of the text.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) listings.push_back(whole.substr(0, cut));
    listings.push_back(std::string("\x20\x1F\xFF\xFF\r\n", 6));
    listings.push_back(std::string("\x20\x1F\x7E", 3));
    // The digits stand in a literal of their own because a hex escape takes in all hex digits that
    // follow it: "\xFE12" would be one escape, not a byte and two digits.
    listings.push_back(std::string("\x20\x1F\xFE\xFE") + "12\r\n" + "\x3D\x1F\xFE\xFE\r\n");
    listings.push_back(std::string("\x1E\xFE") + "0" + "\r\n\x6D\x1F");
    // Extreme lengths: 200000 equal high bytes after a marker's code, then 70000 digits after a
    // position's code, with no line end in the first.
    listings.push_back(std::string(1, listingCodeByte(77)) + std::string(200000, '\xFD'));
    listings.push_back(std::string(1, listingCodeByte(0)) + std::string(70000, '1') + "\r\n");
    for (const std::string& listing : listings) {
        RandomizerState state(world.input(), ListingLines(listing));
        randomizeListing(state, nullptr);
        const std::string_view text = state.outputBuffer.text();
        // The size is checked first and ends the test if the text is too short to hold the line.
        // The line is then searched for anywhere, not just at the end, since held-back markers may
        // follow it.
        ASSERT_GE(text.size(), std::string_view(DeveloperLine).size());
        EXPECT_NE(text.find(DeveloperLine), std::string_view::npos);
    }
}

}  // namespace
}  // namespace zendrik
