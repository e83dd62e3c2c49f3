/*
 * Checks how route texts of the kinds Csv, Rw and Kvt become command listings, at two levels. The
 * walk tests hand a text in memory to listRouteCommands and compare its listing with a
 * hand-written one, or with that of a plain walk over the same text. The fixture tests go through
 * readRoute, which takes a route file and writes the listing to a second file that is then read
 * back. Listings at that level also hold lines with code -2, which the walk tests do not accept. A
 * walk leaves its end position in the buffer it reads, so each walk gets a new TextBuffer.
 */
#include "reader/route_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/random_generator.h"
#include "model/named_tables.h"
#include "platform/recording_user_interface.h"
#include "preprocessor/template_environment.h"
#include "reader/listing_text.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

using testing::listingLines;
using Lines = std::vector<std::string>;

// Decodes the raw listing with listingLines, so that expectations can be written as a code number,
// a blank and the fields joined by semicolons. Storage and split are left at their defaults, and
// the null pointer means that no progress is reported.
Lines walk(std::string_view text, RouteKind kind) {
    TextBuffer route = TextBuffer::fromText(text);
    const TextBuffer listing = listRouteCommands(route, kind, nullptr);
    return listingLines(listing.text());
}

TEST(RouteReaderWalk, CommandsOfBothDialects) {
    // The text is a std::string because some rows are put together at run time, such as the form
    // with a field of 300 letters. The name only labels a failure.
    struct Case {
        const char* name;
        RouteKind kind;
        std::string text;
        Lines listing;
    };
    // Some rows derive values. In Rw a height gets 0.3 added, so 1 lists as 1.3 and 2.5 as 2.8.
    // The second field of a form turns from 9 into r and from -9 into l, while 2 stays. A station
    // time of 0 becomes P in the first time field and T in the second. A field of 300 letters is
    // cut to 254, and the two fields after it list as 0. The literal with byte 255 is split in two
    // because a hex escape would take in the digits of 200.
    const Case cases[] = {
        {"comment text after a signal is its argument",
         RouteKind::Csv,
         "100,.Signal 4;-1; comment\r\n",
         {"0 100", "62 4;-1;comment"}},
        {"empty station fields are kept",
         RouteKind::Csv,
         ".Sta A;10.30;10.31;;;;",
         {"68 A;10.30;10.31;;;;"}},
        {"pole with two numbers", RouteKind::Csv, ".Pole(0;1) 2,", {"25 0;1;2"}},
        {"pole with one number", RouteKind::Csv, ".Pole(0) 2,", {"25 0;2;"}},
        {"section prefixes",
         RouteKind::Csv,
         "Track.Rail 1;2\r\nTrack.Rail 2;3",
         {"12", "53 1;2", "12", "53 2;3"}},
        {"section headers need a blank", RouteKind::Csv, "With  Track\r\nWithTrack\r\n", {"6"}},
        {"a comma ends a comment in the comma dialect",
         RouteKind::Csv,
         "; note, 100,\r\n200,",
         {"0 100", "0 200"}},
        {"positions and commands on one line",
         RouteKind::Csv,
         "0,.Rail 1;2;3,.Freeobj 0;1;2\r\n25,.Curve 600;0",
         {"0 0", "53 1;2;3", "81 0;1;2", "0 25", "57 600;0"}},
        {"a number right after a comma is a position, up to the text's end",
         RouteKind::Csv,
         "0,.5,.Rail 1,.,-,.Pole 2\r\n.7;x\r\n,.,",
         {"0 0", "0 .5", "53 1", "0 .", "0 -", "71 2", "0 ."}},
        {"the byte 255 ends the walk",
         RouteKind::Csv,
         "100,\xFF"
         "200,",
         {"0 100"}},
        {"a template keeps comments to the line end",
         RouteKind::Kvt,
         "; note, 100,\r\n200,",
         {"0 200"}},
        {"a line feed alone ends a comment too", RouteKind::Kvt, "; note\n200,\n", {"0 200"}},
        {"the first railway header has no height line",
         RouteKind::Rw,
         "[Railway]\r\n[Route]\r\n[Railway]\r\n",
         {"6", "1", "6", "78 0.3"}},
        {"the preamble is ignored",
         RouteKind::Rw,
         "Description;with semicolon\r\n1000 @Rail(1)\r\n[Route]\r\n",
         {"1"}},
        {"an unknown command starts a comment",
         RouteKind::Rw,
         "[Railway]\r\n@Foo(1;2)@Rail(1;2;3)\r\n",
         {"6"}},
        {"heights are raised",
         RouteKind::Rw,
         "[Railway]\n@Height(1)\n@Height(2.5)\n",
         {"6", "78 1.3", "78 2.8"}},
        {"form sides",
         RouteKind::Rw,
         "[Railway]\n@Form(1;9;0;2)\n@Form(1;-9;0;2)\n@Form(1;2;0;3)\n",
         {"6", "70 1;r;0;2", "70 1;l;0;2", "70 1;2;0;3"}},
        {"forms with missing, empty, padded and overlong fields",
         RouteKind::Rw,
         "[Railway]\n@Form(1)\n@Form(;9;x;-3)\n@Form(1; -9 ;0;2)\n@Form(1;" +
             std::string(300, 's') + ";0;2)\n",
         {"6", "70 1;;0;0", "70 0;r;0;-3", "70 1;l;0;2", "70 1;" + std::string(254, 's') + ";0;0"}},
        {"stations with missing and extra fields",
         RouteKind::Rw,
         "[Railway]\n@Station(A;;)\n@Station(B;x;y;5;s;t;extra)\n@Station(C;10.30;11;-2)\n",
         {"6", "68 A;;;0;1;0;;;10;50;", "68 B;P;T;0;1;0;s;;10;50;t",
          "68 C;10.30;11;0;1;-2;;;10;50;"}},
        {"stations become the comma dialect's",
         RouteKind::Rw,
         "[Railway]\n@Station(A;0;10.35;1;0;snd)\n@Station(A;10.30;0;1;2;snd)\n",
         {"6", "68 A;P;10.35;0;1;0;0;;10;50;snd", "68 A;10.30;T;0;1;1;2;;10;50;snd"}},
        {"keywords inside words", RouteKind::Rw, "[Railway]\n@XRail(1)\n", {"6", "53 1"}},
        {"positions between separators",
         RouteKind::Rw,
         "[Railway]\n1000@Rail(1;2;3)\n",
         {"6", "0 1000", "53 1;2;3"}},
        {"object and train sections",
         RouteKind::Rw,
         "[Object]\nRail(1) = rail.b3d\nPole(0;1) = pole.b3d\n[Train]\nRun(2) = 3\n"
         "Flange(1) = 4\nSignal(3) = 45\n",
         {"3", "24 1;rail.b3d", "25 0;1;pole.b3d", "2", "22 2;3", "23 1;4", "17 3;45"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A mismatch does not stop the loop, so one run shows every failing row.
        EXPECT_EQ(walk(c.text, c.kind), c.listing);
    }
}

TEST(RouteReaderWalk, ReportsProgressOnlyWhenItChanges) {
    std::string text;
    // Gives 500 lines with positions 0 to 12475, far more steps than there are progress values to
    // report.
    for (int i = 0; i < 500; ++i) text += std::to_string(i * 25) + ",.Curve 600;0\r\n";
    // Walked whole, and in pieces (whose progress is sent as they are joined).
    for (const WalkSplit split : {WalkSplit{}, WalkSplit{100, 3}}) {
        TextBuffer route = TextBuffer::fromText(text);
        RecordingProgressSink progress;
        listRouteCommands(route, RouteKind::Csv, &progress, {}, split);
        // Must stop the test when nothing was reported, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(progress.positions.empty());
        EXPECT_EQ(progress.positions.back(), 100);
        // Strictly rising values rule out both a repeated report and one that falls back when the
        // results of several pieces are joined.
        for (std::size_t i = 1; i < progress.positions.size(); ++i)
            EXPECT_LT(progress.positions[i - 1], progress.positions[i]);
    }
}

// Bad input of every kind ends the walk, and each command found is a well-formed line.
TEST(RouteReaderWalk, SurvivesBadInput) {
    // The fixed seed makes the generator give the same bytes in every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    // Long runs of one character stand for brackets that never close, numbers of 100,000 digits
    // and a station with 100,000 separators. The short texts nest and misplace brackets, or put
    // the byte that ends the walk first or in the middle.
    std::vector<std::string> texts = {
        std::string(100000, 'a'),
        std::string(100000, '('),
        std::string(100000, ';'),
        std::string(100000, ' ') + "100,",
        "@Rail(" + std::string(100000, '1'),
        ".Rail " + std::string(100000, '1'),
        "Station(" + std::string(100000, ';') + ")",
        "[[[[Railway\n@Rail((((1;2\n)))))@Station(\n[Railway]]]]\n@Height(",
        "\xFF",
        "100,\xFF\xFF.Rail 1",
    };
    for (int i = 0; i < 20; ++i) {
        std::string bytes(5000, ' ');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        texts.push_back(bytes);
    }
    for (const std::string& text : texts) {
        // Every text is walked as every kind, so each dialect also meets commands written for
        // another.
        for (const RouteKind kind : {RouteKind::Rw, RouteKind::Csv, RouteKind::Kvt}) {
            TextBuffer route = TextBuffer::fromText(text);
            const TextBuffer listing = listRouteCommands(route, kind, nullptr);
            for (const std::string& line : listingLines(listing.text())) {
                // Reads back the code that listingLines put in front of the fields; the conversion
                // stops at the blank after it.
                const int code = std::stoi(line);
                EXPECT_TRUE(code >= 0 && code <= 91) << line;
            }
        }
    }
}

// Storage handed to the walk takes the listing when it has the room a listing may need (the
// listing's bytes are then in that very memory), and is let go otherwise; the listing is the
// same either way.
TEST(RouteReaderWalk, WritesTheListingIntoGivenStorageThatHasTheRoom) {
    // Builds a text just over 1,500,000 bytes long, so that a storage of 100 bytes and one of
    // twice the text's size lie clearly on either side of the room needed.
    std::string text = "With Track\r\n";
    for (int i = 0; text.size() < 1500000; ++i)
        text += std::to_string(i * 25) + ",.Freeobj 0;1;2;3;4,.Curve 600;0\r\n";
    TextBuffer fresh = TextBuffer::fromText(text);
    // The copy outlives the returned buffer, a temporary that is gone at the end of the statement.
    const std::string expected(listRouteCommands(fresh, RouteKind::Csv, nullptr).text());
    // Guards the test itself: a short listing might fit into the 100 bytes, and the small storage
    // would then no longer stand for one without enough room.
    ASSERT_GT(expected.size(), 1000000u);
    for (const std::size_t room : {std::size_t{100}, 2 * text.size()}) {
        // The filler differs from the listing's text, so a byte left unwritten in reused storage
        // shows up as a mismatch.
        std::string storage(room, '\xFF');
        // The address has to be taken before the string is moved into the call, as the moved-from
        // string no longer tells where its bytes are.
        const char* const memory = storage.data();
        TextBuffer route = TextBuffer::fromText(text);
        const TextBuffer listing =
            listRouteCommands(route, RouteKind::Csv, nullptr, std::move(storage));
        EXPECT_EQ(listing.text(), expected) << room;
        // Compares two truth values: with 100 bytes the listing must lie elsewhere, with twice the
        // text's size it must start at the very address handed in.
        EXPECT_EQ(listing.text().data() == memory, room > text.size()) << room;
    }
}

// A text walked in pieces on several threads gives the listing and the end that one walk gives:
// texts of commands of both dialects cut at random, with comments, line ends of every kind,
// commands that run on over a line end, preambles and bytes that end the walk, in pieces down to
// a byte.
TEST(RouteReaderWalk, WalkedInPiecesListsWhatOneWalkLists) {
    // The fragments are joined without separators, so an open "Station(" or a bare "25" merges
    // with whatever comes next. "\r\n" stands in the list twice and is drawn twice as often as the
    // others, which keeps lines from growing too long.
    const std::vector<std::string> fragments = {"100,",
                                                "0,.Rail 1;2;3",
                                                ",.Freeobj 0;1;2",
                                                ".Signal 4;-1; comment",
                                                ".Pole(0;1) 2,",
                                                "Track.Rail 1;2",
                                                "With Track",
                                                "; note, 100,",
                                                "\r\n",
                                                "\n",
                                                "\r",
                                                "\r\n",
                                                ",",
                                                " ",
                                                "[Railway]",
                                                "[Route]",
                                                "@Rail(1;2;3)",
                                                "@Height(2.5)",
                                                "@Form(1;9;0;2)",
                                                "1000 ",
                                                "@Station(A;0;10.35;1;0;snd)",
                                                "Station(",
                                                ")",
                                                "(",
                                                ";",
                                                ".Sta A;10.30;;;",
                                                ".5",
                                                ".Curve 600;0",
                                                "[Object]",
                                                "Rail(1) = rail.b3d",
                                                "@Foo(1;2)",
                                                "\t",
                                                "25",
                                                ".",
                                                "\r\n\r\n",
                                                "\n;\n",
                                                ".Rail 1;2\r\n3;4",
                                                "Description;with semicolon"};
    std::mt19937 random(11);
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i) {
        std::string text;
        const std::size_t size = 200 + random() % 6000;
        // The size drawn is 200 to 6199 bytes, and the last fragment may carry the text a little
        // past it.
        while (text.size() < size) {
            text += fragments[random() % fragments.size()];
            // About one fragment in 997 is followed by the byte that ends the walk; much more
            // often, and few texts would be walked far.
            if (random() % 997 == 0) text += '\xFF';
        }
        texts.push_back(text);
    }
    for (const RouteKind kind : {RouteKind::Csv, RouteKind::Rw, RouteKind::Kvt}) {
        for (const std::string& text : texts) {
            TextBuffer whole = TextBuffer::fromText(text);
            // The default split walks the text in one go and serves as the reference for both the
            // listing and the end position.
            const std::string expected(
                listRouteCommands(whole, kind, nullptr, {}, WalkSplit{}).text());
            // Each split gives the bytes of a piece, then the threads. Pieces of one byte start
            // inside every command, where the assumed start state is often wrong, while 700 bytes
            // cut the longest texts into about nine pieces and leave the shortest whole.
            for (const WalkSplit split :
                 {WalkSplit{1, 1}, WalkSplit{5, 3}, WalkSplit{64, 2}, WalkSplit{700, 4}}) {
                TextBuffer route = TextBuffer::fromText(text);
                const TextBuffer listing = listRouteCommands(route, kind, nullptr, {}, split);
                // Stops at the first difference, because 3 kinds, 60 texts and 4 splits make 720
                // comparisons that could each print a whole text.
                ASSERT_EQ(listing.text(), expected) << split.pieceBytes << " " << text;
                // The end position counts as a result too: a piece beyond the byte that ends the
                // walk must not move it.
                ASSERT_EQ(route.getPosition(), whole.getPosition()) << split.pieceBytes;
            }
        }
    }
}

// Each test gets its own fixture object, and with it a new folder and an empty list of messages.
class RouteReaderFiles : public ::testing::Test {
  protected:
    RecordingUserInterface ui;
    zendrik::testing::TempFolder folder;
    NamedTables tables;
    RandomGenerator random;
    // Must stay below tables, random and ui: members are initialised in the order of their
    // declaration, and env is built from those three.
    TemplateEnvironment env{tables, random, ui, {}, {}};

    bool readInto(const std::string& routePath, RouteKind kind, const std::string& listingPath) {
        return readRoute(env, {routePath, kind, false, listingPath}, nullptr);
    }
    // The flag is checked because two reads in one test share the file name, and after a failed
    // second read the listing of the first could still be there. It is an EXPECT since a fatal
    // assertion cannot be used in a function that returns a value.
    Lines read(const std::string& routePath, RouteKind kind) {
        EXPECT_TRUE(readInto(routePath, kind, folder.file("qel.tmp")));
        return listingLines(folder.read("qel.tmp"));
    }
};

TEST_F(RouteReaderFiles, BothDialectsGiveTheSameListing) {
    // The -2 lines carry values worked out from several commands. In "3;37800;1000;300" the
    // departure 10:30 is 37800 seconds after midnight, 1000 is the distance between the stations,
    // and 300 the seconds until 10:35. The line before each signal gives the distance to the next
    // one: 250 from 100 to 350, 250 again from 350 to 600, and 0 at 600, where no signal follows.
    const Lines expected = {
        // Sections only where they change; the comment is dropped.
        "1", "18 300", "2", "20 Local", "3", "24 1;rail.b3d", "25 0;1;pole.b3d", "6", "78 0.3",
        // Departure 10:30 at 0, arrival 10:35 at 1000.
        "-2 3;37800;1000;300", "0 0", "68 Alpha;P;10.30;0;1;0;0;;10;50;chime",
        // Rail 1 starts beside rail 0 at 50, runs on at 250 and ends at 500.
        "-2 1;0;0", "-2 1;0;1", "0 50", "53 1;0;0", "0 100", "-2 0;250", "62 2;0;0;0", "-2 1;0;0",
        "-2 1;0;1", "-2 1;1;0", "-2 1;1;1", "0 250", "53 1;0;0", "0 350", "-2 0;250", "62 2;0;0;0",
        "70 1;r;0;2", "-2 1;0;0", "-2 1;1;0", "0 500", "54 1;0;0", "0 600", "-2 0;0", "62 2;0;0;0",
        "0 1000", "68 Beta;10.35;T;0;1;0;0;;10;50;chime"};
    // Both fixture files are held to this one list, so a change to the route in one must be made
    // in the other as well.
    const std::string fixtures = std::string(ZENDRIK_FIXTURES) + "/reader/";
    EXPECT_EQ(read(fixtures + "small_route.csv", RouteKind::Csv), expected);
    EXPECT_EQ(read(fixtures + "small_route.rw", RouteKind::Rw), expected);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(RouteReaderFiles, RouteOfMoreThanTwoMebibytesIsReadWhole) {
    // The loop runs past 2,200,000 bytes, above the 2,097,152 of two mebibytes, and keeps the
    // final position in last for the checks on the end of the listing.
    std::string text = "With Track\r\n";
    int last = 0;
    for (int i = 0; text.size() < 2200000; ++i) {
        last = i * 25;
        text += std::to_string(last) + ",.Freeobj 0;1;2;3;4,.Curve 600;0\r\n";
    }
    const std::string path = folder.write("big.csv", text);
    const Lines listing = read(path, RouteKind::Csv);
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(listing.back(), "57 600;0");
    // Every route line lists a position, a Freeobj and a Curve, so the last position is third from
    // the end.
    EXPECT_EQ(listing[listing.size() - 3], "0 " + std::to_string(last));
    // One entry comes from the With Track header and three from each route line. Positions rise by
    // 25 from 0, so there are last / 25 + 1 lines: a last of 50 would mean 3 lines and 10 entries.
    EXPECT_EQ(listing.size(), 1 + 3 * (last / 25 + 1u));
}

TEST_F(RouteReaderFiles, FailuresAreReturned) {
    EXPECT_FALSE(readInto(folder.file("missing.csv"), RouteKind::Csv, folder.file("qel.tmp")));
    // A working directory that cannot take qel.tmp.
    const std::string route = folder.write("route.csv", "100,\r\n");
    // The route file exists here, so the failure can only come from the listing's path, whose
    // folder does not exist.
    EXPECT_FALSE(readInto(route, RouteKind::Csv, folder.file("no/such/folder/qel.tmp")));
    // Both failures are told by the return value alone, without a message to the user.
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace zendrik
