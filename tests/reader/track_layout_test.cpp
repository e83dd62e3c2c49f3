#include "reader/track_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#endif

#include "foundation/string_helpers.h"
#include "platform/recording_user_interface.h"
#include "reader/listing_text.h"

namespace zendrik {
namespace {

using testing::listingLines;
using testing::makeListing;
using Lines = std::vector<std::string>;

class TrackLayout : public ::testing::Test {
  protected:
    RecordingUserInterface ui;
    bool showRouteErrors = false;

    Lines analyse(const Lines& raw) {
        TextBuffer listing = makeListing(raw);
        analyseTrackLayout(listing, showRouteErrors, ui, nullptr);
        EXPECT_FALSE(listing.isReading());
        return listingLines(listing.text());
    }

    // What the two passes send as their progress, which the second must send as the first
    // did: the positions sent, whose two halves must be the same.
    std::vector<int> progressOfBothPasses(const Lines& raw) {
        TextBuffer listing = makeListing(raw);
        RecordingProgressSink progress;
        analyseTrackLayout(listing, showRouteErrors, ui, &progress);
        const std::vector<int>& sent = progress.positions;
        EXPECT_EQ(sent.size() % 2, 0u);
        const auto half = static_cast<std::ptrdiff_t>(sent.size() / 2);
        EXPECT_EQ(std::vector<int>(sent.begin(), sent.begin() + half),
                  std::vector<int>(sent.begin() + half, sent.end()));
        return sent;
    }

    // The PathSwitch lines ("fromRail;toRail") standing before each position line.
    std::map<int, Lines> switchesByPosition(const Lines& raw) {
        std::map<int, Lines> out;
        Lines pending;
        for (const std::string& line : analyse(raw)) {
            if (line.rfind("-2 1;", 0) == 0) {
                pending.push_back(line.substr(5));
            } else if (line.rfind("0 ", 0) == 0) {
                if (!pending.empty()) out[std::stoi(line.substr(2))] = pending;
                pending.clear();
            }
        }
        return out;
    }
};

// Rail 1 at the given offsets at positions 100, 125, ... 250: started at the first, ended at
// the last, then one more position line so that the last one is analysed.
Lines railOneAt(const std::vector<const char*>& offsets) {
    Lines raw;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        raw.push_back("0 " + std::to_string(100 + 25 * i));
        const char* code = i == 0 ? "52 1;" : (i + 1 == offsets.size() ? "54 1;" : "53 1;");
        raw.push_back(std::string(code) + offsets[i] + ";0");
    }
    raw.push_back("0 300");
    return raw;
}

TEST_F(TrackLayout, PathSwitchesOfAParallelRail) {
    // Bending away and back smoothly: every position of rail 1 lies on a path back to rail 0.
    EXPECT_EQ(switchesByPosition(railOneAt({"0", "2", "3.8", "3.8", "2", "0", "0"})),
              (std::map<int, Lines>{{100, {"0;0", "0;1"}},
                                    {125, {"0;0", "1;1"}},
                                    {150, {"0;0", "1;1"}},
                                    {175, {"0;0", "1;1"}},
                                    {200, {"0;0", "1;1"}},
                                    {225, {"0;0", "0;1", "1;0", "1;1"}},
                                    {250, {"0;0", "1;0"}}}));
    // A jump of 3.8 at 125 ends the rail there; it starts anew at 150 away from rail 0.
    EXPECT_EQ(switchesByPosition(railOneAt({"0", "3.8", "3.8", "3.8", "2", "0", "0"})),
              (std::map<int, Lines>{{100, {"0;0"}},
                                    {125, {"0;0"}},
                                    {150, {"0;0"}},
                                    {175, {"0;0"}},
                                    {200, {"0;0"}},
                                    {225, {"0;0", "0;1"}},
                                    {250, {"0;0", "1;0"}}}));
}

TEST_F(TrackLayout, PathSwitchesOfFewRailCommands) {
    struct Case {
        const char* name;
        Lines raw;
        std::map<int, Lines> switches;
    };
    const Case cases[] = {
        {"no rail commands", {"0 0", "66 80", "0 100", "62 1;2;3", "0 200"}, {}},
        {"one rail command", {"0 0", "0 100", "53 1;0;0", "0 200"}, {{100, {"0;0"}}}},
        {"rails before the first position, which is not 0",
         {"53 1;0;0", "0 100", "53 1;0;0", "0 200"},
         {}},
        {"rails before the first position, which is 0",
         {"53 1;0;0", "0 0", "0 100", "53 1;0;0", "0 200"},
         {{0, {"0;0", "0;1"}}, {100, {"0;0", "1;0"}}}},
        {"only rails 1 to 15 are moved; a rail without height never connects",
         {"0 100", "53 15;0;0", "53 16;0;0", "53 0;5;0", "53 -1", "53", "53 x", "53 2;0", "0 200",
          "53 15;0;0", "0 300"},
         {{100, {"0;0", "0;15"}}, {200, {"0;0", "15;0"}}}},
        {"rails of two digits, from and to",
         {"0 100", "53 12;0;0", "53 13;0;0", "0 200", "53 12;0;0", "53 13;0;0", "0 300",
          "53 12;0;0", "0 400"},
         {{100, {"0;0", "0;12", "0;13"}},
          {200, {"0;0", "0;12", "0;13", "12;0", "12;12", "12;13", "13;0", "13;12", "13;13"}},
          {300, {"0;0", "12;0", "13;0"}}}},
        {"a change of 4 after none ends the rail",
         {"0 100", "52 1;0;0", "0 125", "53 1;0;0", "0 150", "53 1;4;0", "0 175", "53 1;0;0",
          "0 200"},
         {{100, {"0;0", "0;1"}}, {125, {"0;0", "1;0"}}, {150, {"0;0"}}, {175, {"0;0"}}}},
        {"the last rail commands are never analysed",
         {"0 100", "53 1;0;0", "0 200", "53 1;0;0"},
         {{100, {"0;0"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(switchesByPosition(c.raw), c.switches);
    }
}

TEST_F(TrackLayout, ShortOffsetsReadAsLongerTextsOfTheSameValue) {
    // The offsets of most bending rails, a digit, a point and a digit with or without a minus,
    // are read in place; written with a trailing zero they take the general reading. Both give
    // the same switches. Rail 1 bends away and back to rail 0, but for a jump of 4.5 where the
    // minus of -1.5 counts, which ends it.
    const std::vector<const char*> bendsBack = {"0", "-1.5", "-3.0", "-1.5", "0", "0"};
    const std::vector<const char*> jumps = {"0", "-1.5", "3.0", "-1.5", "0", "0"};
    const std::vector<const char*> cases[][2] = {
        {bendsBack, {"0", "-1.50", "-3.00", "-1.50", "0", "0"}},
        {jumps, {"0", "-1.50", "3.00", "-1.50", "0", "0"}},
        {{"0", "1.5", "3.0", "1.5", "-0.0", "0"}, {"0", "1.50", "3.00", "1.50", "-0.00", "0"}},
    };
    for (const auto& [shortTexts, longerTexts] : cases)
        EXPECT_EQ(switchesByPosition(railOneAt(shortTexts)),
                  switchesByPosition(railOneAt(longerTexts)));
    EXPECT_NE(switchesByPosition(railOneAt(bendsBack)), switchesByPosition(railOneAt(jumps)));
}

TEST_F(TrackLayout, ManyRailCommandsAtOnePositionActAsOne) {
    // Each connection is recorded once however many commands gave it: hundreds of commands at
    // one position, on every rail, give the switches of one command per rail.
    const auto withRepeats = [](int repeats) {
        Lines raw = {"0 0", "0 100"};
        for (int i = 0; i < repeats; ++i)
            for (int rail = 1; rail < 16; ++rail)
                raw.push_back("53 " + std::to_string(rail) + ";0;0");
        raw.insert(raw.end(), {"0 200", "53 1;0;0", "0 300"});
        return raw;
    };
    const std::map<int, Lines> once = switchesByPosition(withRepeats(1));
    EXPECT_EQ(once.at(100).size(), 16u);
    EXPECT_EQ(switchesByPosition(withRepeats(40)), once);
}

TEST_F(TrackLayout, SignalSpacingAndStationTiming) {
    struct Case {
        const char* name;
        Lines raw;
        Lines analysed;
    };
    const Case cases[] = {
        {"signals",
         {"0 100", "62 1;2;3", "0 350", "63 x", "0 400", "62 a;b;0;-1", "0 600", "62 0;0;0;0"},
         {"0 100", "-2 0;250", "62 1;2;3", "0 350", "-2 0;250", "63 x", "0 400", "62 a;b;0;-1",
          "0 600", "-2 0;0", "62 0;0;0;0"}},
        {"signals and stations with fewer fields, or more, than those read",
         {"0 100", "62 1;2", "0 200", "62 a;b;0", "0 300", "62 a;b;0;-1;5", "0 400", "68 A",
          "0 500", "62 1"},
         {"0 100", "-2 0;100", "62 1;2", "0 200", "-2 0;300", "62 a;b;0", "0 300", "62 a;b;0;-1;5",
          "0 400", "68 A", "0 500", "-2 0;0", "62 1"}},
        {"signal distances beyond an int are held at its bounds",
         {"0 300", "62 1", "0 -2147483648", "62 1", "0 2147483647", "62 1"},
         {"0 300", "-2 0;-2147483648", "62 1", "0 -2147483648", "-2 0;2147483647", "62 1",
          "0 2147483647", "-2 0;0", "62 1"}},
        {"two timed stations",
         {"0 1000", "68 A;;10.30", "0 2000", "68 Z;0;0", "0 3000", "69 B;10.35;"},
         {"-2 3;37800;3000;300", "0 1000", "68 A;;10.30", "0 2000", "68 Z;0;0", "0 3000",
          "69 B;10.35;"}},
        {"two timed stations at one position",
         {"0 500", "68 A;10;10.30", "68 B;10.40;10.45", "0 800", "68 C;11;11"},
         {"-2 3;37800;500;600", "0 500", "68 A;10;10.30", "68 B;10.40;10.45", "0 800",
          "68 C;11;11"}},
        {"repeated positions are dropped, the first 0 is kept",
         {"0 0", "0 0", "0 10", "0 10", "66 60"},
         {"0 0", "0 10", "66 60"}},
        {"a prefix applies to one command",
         {"12", "53 1;2", "66 80"},
         {"6", "53 1;2", "-1", "66 80"}},
        {"sections only where they change; comments and developer ids dropped",
         {"1", "18 300", "1", "18 400", "6", "13 note", "66 80", "19 me", "6", "66 90", "9",
          "49 0;a.b3d", "66 100"},
         {"1", "18 300", "18 400", "6", "66 80", "66 90", "3", "49 0;a.b3d", "6", "66 100"}},
        // The analysed listing is written over the raw one: what it adds must not overwrite
        // lines still to be read.
        {"annotations longer than the lines they stand before",
         {"0 1", "62 1", "0 2", "62 1", "0 3", "62 1", "12", "53 1;2", "12", "66 80"},
         {"0 1", "-2 0;1", "62 1", "0 2", "-2 0;1", "62 1", "0 3", "-2 0;0", "62 1", "6", "53 1;2",
          "66 80"}},
        {"two section lines for every prefix line",
         {"9", "66 1", "66 2", "12", "66 3", "66 4", "9", "66 5", "66 6"},
         {"3", "66 1", "-1", "66 2", "6", "66 3", "-1", "66 4", "3", "66 5", "-1", "66 6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(analyse(c.raw), c.analysed);
    }
}

TEST_F(TrackLayout, PositionsGoingBackwards) {
    const Lines raw = {"0 500", "53 1;0;0", "0 400", "53 1;0;0", "0 450",
                       "0 100", "53 2;0;0", "0 100", "0 700"};
    const Lines quiet = analyse(raw);
    EXPECT_TRUE(ui.messages.empty());
    showRouteErrors = true;
    EXPECT_EQ(analyse(raw), quiet);
    EXPECT_EQ(ui.errors(), (std::vector<std::string>{"Wrong distance order\n\n500 -> 400",
                                                     "Wrong distance order\n\n450 -> 100"}));
    // Every distinct position line is kept, in listing order.
    Lines positions;
    for (const std::string& line : quiet)
        if (line.rfind("0 ", 0) == 0) positions.push_back(line);
    EXPECT_EQ(positions, (Lines{"0 500", "0 400", "0 450", "0 100", "0 700"}));
}

// Pass 2 finds a position from the step to it from the one before where that step is short,
// and from a list of its own where it is not: both ways, and the edges between them, must give
// the positions that the errors, switches and station timings are written at.
TEST_F(TrackLayout, PositionsNearAndFarFromTheOneBefore) {
    // Steps of 127, 128, -128, -127, far, 127, -127, -1 (from the least int to the greatest),
    // -127, none and 80.
    const Lines positions = {"1",          "128",         "256",         "128",
                             "1",          "-2147483648", "-2147483521", "-2147483648",
                             "2147483647", "2147483520",  "2147483520",  "2147483600"};
    Lines raw;
    for (const std::string& position : positions) {
        raw.push_back("0 " + position);
        raw.push_back("53 1;0;0");
    }
    raw.insert(raw.begin() + 2 * 8 + 1, "68 A;;10.30");
    raw.push_back("68 B;10.35;");
    showRouteErrors = true;
    const Lines analysed = analyse(raw);
    EXPECT_EQ(ui.errors(), (std::vector<std::string>{
                               "Wrong distance order\n\n256 -> 128",
                               "Wrong distance order\n\n128 -> 1",
                               "Wrong distance order\n\n1 -> -2147483648",
                               "Wrong distance order\n\n-2147483521 -> -2147483648",
                               "Wrong distance order\n\n2147483647 -> 2147483520",
                           }));
    Lines written;
    for (const std::string& line : analysed)
        if (line.rfind("0 ", 0) == 0 || line.rfind("-2 3;", 0) == 0) written.push_back(line);
    EXPECT_EQ(written, (Lines{"0 1", "0 128", "0 256", "0 128", "0 1", "0 -2147483648",
                              "0 -2147483521", "0 -2147483648", "-2 3;37800;2147483600;300",
                              "0 2147483647", "0 2147483520", "0 2147483600"}));
}

TEST_F(TrackLayout, ProgressRunsThroughItsRangeOncePerPass) {
    Lines raw;
    for (int i = 0; i < 300; ++i) raw.push_back("0 " + std::to_string(i * 10));
    TextBuffer listing = makeListing(raw);
    RecordingProgressSink progress;
    analyseTrackLayout(listing, showRouteErrors, ui, &progress);
    EXPECT_EQ(std::count(progress.positions.begin(), progress.positions.end(), 100), 2);
    for (std::size_t i = 1; i < progress.positions.size(); ++i)
        EXPECT_NE(progress.positions[i - 1], progress.positions[i]);
}

TEST_F(TrackLayout, SecondPassSendsTheProgressOfTheFirst) {
    // Both passes send the progress after every line read. The second copies runs of lines
    // it has nothing to do with in one piece; those runs here are short (a few lines between
    // positions) and long (several hundredths of the listing), with lines of one length and
    // of many.
    Lines raw;
    for (int i = 0; i < 40; ++i) {
        raw.push_back("0 " + std::to_string(i * 10));
        const int plainLines = i % 4 == 3 ? 60 : i % 3;
        for (int j = 0; j < plainLines; ++j)
            raw.push_back("81 " + std::string(static_cast<std::size_t>(1 + (i * j) % 9), 'x'));
    }
    const std::vector<int> sent = progressOfBothPasses(raw);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 100);
}

// A step of pass 2 notes up to 65535 bytes of plain lines before its line; a longer run of them
// goes in pieces, each line past a piece's room a step of its own. The lines come out as one
// run would give them, with the section line before the first, and the progress as before.
TEST_F(TrackLayout, PlainRunsLongerThanAStepNotes) {
    Lines raw = {"0 10", "12"};
    for (int i = 0; i < 20000; ++i) raw.push_back("81 " + std::to_string(i * 7919 % 100003));
    raw.push_back("0 20");
    Lines expected = raw;
    expected[1] = "6";
    expected.insert(expected.begin() + 3, "-1");
    EXPECT_EQ(analyse(raw), expected);

    ASSERT_GT(makeListing(raw).getLength(), 2 * 65535);
    progressOfBothPasses(raw);
}

// A line whose code byte is a line end or tab is copied as a line written after the output so
// far: such bytes right after a CR LF are dropped, elsewhere they stay; a section it needs
// still goes first.
TEST_F(TrackLayout, LinesStartingWithALineEndByte) {
    const std::string plain(makeListing({"66 80"}).text());
    const std::string prefixed(makeListing({"12"}).text());
    const std::string section(makeListing({"6"}).text());
    const std::string after(makeListing({"-1"}).text());
    struct Case {
        const char* name;
        std::string raw;
        std::string analysed;
    };
    const Case cases[] = {
        {"at the start", "\t\"ab\r\n" + plain, "\t\"ab\r\n" + plain},
        {"after a CR LF", plain + "\t\r\"ab\r\n" + plain, plain + "\"ab\r\n" + plain},
        {"after a prefix", prefixed + "\t\"ab\r\n" + plain, section + "\"ab\r\n" + after + plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBuffer listing = TextBuffer::fromText(c.raw);
        analyseTrackLayout(listing, showRouteErrors, ui, nullptr);
        EXPECT_EQ(listing.text(), c.analysed);
    }
}

TEST_F(TrackLayout, SurvivesDamagedListings) {
    std::mt19937 random(99);
    for (int round = 0; round < 50; ++round) {
        std::string bytes(4000, ' ');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        TextBuffer listing = TextBuffer::fromText(bytes);
        analyseTrackLayout(listing, showRouteErrors, ui, nullptr);
        EXPECT_FALSE(listing.isReading());
    }
    // Many rail commands at one position: each connection is recorded once.
    Lines raw = {"0 100"};
    for (int i = 0; i < 20000; ++i) raw.push_back("53 " + std::to_string(1 + i % 15) + ";0;0");
    raw.push_back("0 200");
    const std::map<int, Lines> switches = switchesByPosition(raw);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches.at(100), (Lines{"0;0"}));
}

// The search as first defined: recursive, once per analysed position.
int nextPositionGroup(const std::vector<RailConnection>& c, int i) {
    for (int j = i + 1; j < static_cast<int>(c.size()); ++j)
        if (c[j].position > c[i].position) return j;
    return static_cast<int>(c.size());
}

bool recursiveSearch(const std::vector<RailConnection>& c, int index, int key, Lines& results,
                     std::vector<char>& visited, std::vector<char>& onPath) {
    const int count = static_cast<int>(c.size());
    if (index == count) return false;
    const int groupPosition = c[index].position;
    bool found = false;
    for (int i = index; i < count; ++i) {
        if (c[i].position > groupPosition || c[i].toRail == -1) return found;
        if (c[i].fromRail == key && !visited[i]) {
            const std::string text =
                formatText("%d, %02d -> %02d\r\n", c[i].position, c[i].fromRail, c[i].toRail);
            bool hit = false;
            if (c[i].toRail == 0) {
                results.push_back(text);
                hit = true;
            }
            if (recursiveSearch(c, nextPositionGroup(c, i), c[i].toRail, results, visited,
                                onPath)) {
                results.push_back(text);
                hit = true;
            }
            visited[i] = true;
            onPath[i] = hit;
            if (hit) found = true;
        } else if (c[i].fromRail == key && visited[i] && onPath[i]) {
            found = true;
        }
    }
    return found;
}

Lines sortedUnique(Lines texts) {
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

// A connection at the next position of a list whose positions mostly rise in steps and now and
// then fall back, between rails 0 to 3, few of them rail ends.
RailConnection randomConnection(std::mt19937& random, int& position) {
    RailConnection c{};
    const unsigned step = random() % 10;
    position += step < 6 ? 0 : (step < 9 ? 1 : -static_cast<int>(random() % 4));
    c.position = position;
    c.fromRail = random() % 2 == 0 ? 0 : static_cast<int>(random() % 4);
    c.toRail = random() % 20 == 0 ? -1 : static_cast<int>(random() % 4);
    return c;
}

// The switch texts of the connections on returning paths, as the recursive search finds them.
Lines searchedPaths(const std::vector<RailConnection>& connections) {
    Lines found;
    std::vector<char> visited(connections.size(), 0);
    std::vector<char> onPath(connections.size(), 0);
    recursiveSearch(connections, 0, 0, found, visited, onPath);
    return sortedUnique(found);
}

TEST(ReturningPaths, SameResultsAsTheRecursiveSearch) {
    std::mt19937 random(5);
    int longPaths = 0;
    for (int round = 0; round < 20000; ++round) {
        // Positions mostly rising in steps, now and then falling back; few rail ends.
        std::vector<RailConnection> connections(random() % 60);
        int position = 0;
        for (RailConnection& c : connections) c = randomConnection(random, position);
        const Lines expected = searchedPaths(connections);
        longPaths += expected.size() >= 5;
        Lines found;
        std::vector<RailConnection> kept = connections;
        keepReturningPaths(kept);
        for (const RailConnection& c : kept) found.push_back(switchText(c));
        ASSERT_EQ(sortedUnique(found), expected) << "round " << round;
        // The connections kept stay in their recorded order.
        std::size_t next = 0;
        for (const RailConnection& c : connections)
            if (next < kept.size() &&
                std::tie(c.position, c.fromRail, c.toRail) ==
                    std::tie(kept[next].position, kept[next].fromRail, kept[next].toRail))
                ++next;
        ASSERT_EQ(next, kept.size()) << "round " << round;
    }
    EXPECT_GT(longPaths, 1000);
}

// Long lists with positions that fall back far now and then: a returning connection is then
// looked for among many found before it.
TEST(ReturningPaths, SameResultsOnLongListsThatFallBack) {
    std::mt19937 random(8);
    for (int round = 0; round < 300; ++round) {
        std::vector<RailConnection> connections(500 + random() % 2500);
        int position = 0;
        for (RailConnection& c : connections) {
            const unsigned step = random() % 100;
            position += step < 60 ? 0 : (step < 98 ? 1 : -static_cast<int>(random() % 200));
            c.position = position;
            c.fromRail = random() % 2 == 0 ? 0 : static_cast<int>(random() % 3);
            c.toRail = random() % 200 == 0 ? -1 : static_cast<int>(random() % 3);
        }
        Lines found;
        std::vector<RailConnection> kept = connections;
        keepReturningPaths(kept);
        for (const RailConnection& c : kept) found.push_back(switchText(c));
        ASSERT_EQ(sortedUnique(found), searchedPaths(connections)) << "round " << round;
    }
}

// A connection naming a rail outside 0..15 (other than the rail end) is never on a path and
// leaves the rest alone: the result is that of the list with it replaced by a connection
// between two rails that no path ever reaches.
TEST(ReturningPaths, RailsOutsideTheRangeAreNeverKept) {
    std::mt19937 random(13);
    const std::pair<int, int> outside[] = {{16, 0},    {0, 16},   {-2, 1}, {1, -2},
                                           {127, 127}, {-128, 0}, {0, 40}, {20, -1}};
    constexpr int Unreached = 9;
    int keptAny = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<RailConnection> connections(1 + random() % 60);
        std::vector<RailConnection> inert;
        int position = 0;
        for (RailConnection& c : connections) {
            c = randomConnection(random, position);
            RailConnection stand = c;
            if (random() % 4 == 0) {
                const auto [from, to] = outside[random() % std::size(outside)];
                c.fromRail = static_cast<std::int8_t>(from);
                c.toRail = static_cast<std::int8_t>(to);
                // A rail end still ends the group it lies in.
                stand.fromRail = Unreached;
                stand.toRail = to == -1 ? -1 : Unreached;
            }
            inert.push_back(stand);
        }
        const Lines expected = searchedPaths(inert);
        Lines found;
        std::vector<RailConnection> kept = connections;
        keepReturningPaths(kept);
        for (const RailConnection& c : kept) {
            ASSERT_TRUE(c.fromRail >= 0 && c.fromRail < 16 && c.toRail >= 0 && c.toRail < 16)
                << "round " << round;
            found.push_back(switchText(c));
        }
        keptAny += !kept.empty();
        ASSERT_EQ(sortedUnique(found), expected) << "round " << round;
    }
    EXPECT_GT(keptAny, 300);
}

// The switch table is ordered as the texts of its entries would be, without writing them.
TEST(ReturningPaths, EntriesOrderAsTheirTexts) {
    std::mt19937 random(11);
    const int positions[] = {0,  5,  9,  10,  99,  100,  250,        1000,
                             -1, -5, -7, -10, -99, -100, 2147483647, -2147483647 - 1};
    for (int round = 0; round < 20000; ++round) {
        const auto rail = [&] { return static_cast<std::int8_t>(random() % 16); };
        const RailConnection a{positions[random() % std::size(positions)], rail(), rail()};
        const RailConnection b{
            random() % 3 == 0 ? a.position : positions[random() % std::size(positions)], rail(),
            rail()};
        const int byText = compareSwitchText(switchText(a), switchText(b));
        const int byEntry = compareSwitchEntries(a, b);
        ASSERT_EQ(byText < 0, byEntry < 0) << switchText(a) << switchText(b);
        ASSERT_EQ(byText == 0, byEntry == 0) << switchText(a) << switchText(b);
    }
}

TEST(ReturningPaths, HelpersOrderTextsAndConvertTimes) {
    EXPECT_LT(compareSwitchText("25, 00 -> 00\r\n", "100, 00 -> 00\r\n"), 0);
    EXPECT_LT(compareSwitchText("100, 00 -> 01\r\n", "100, 01 -> 00\r\n"), 0);
    EXPECT_GT(compareSwitchText("200, 00 -> 00\r\n", "100, 15 -> 15\r\n"), 0);
    EXPECT_EQ(compareSwitchText("100, 00 -> 00\r\n", "100, 00 -> 00\r\n"), 0);
    EXPECT_EQ(timeValueToSeconds(10.3f), 37800);
    EXPECT_EQ(timeValueToSeconds(9.5f), 9 * 3600 + 50 * 60);
    EXPECT_EQ(timeValueToSeconds(23.5959f), 86399);
    EXPECT_EQ(timeValueToSeconds(0.0f), 0);
}

// 200,000 analysed positions with a second rail beside rail 0 the whole way. The search must
// not need a stack that grows with the route: it runs here on a thread with 256 KiB of stack.
TEST_F(TrackLayout, LongRouteNeedsNoDeepStack) {
    constexpr int Positions = 200000;
    TextBuffer listing;
    for (int i = 0; i <= Positions; ++i) {
        std::string position = std::to_string(i * 25);
        writeListingLine(listing, 0, position);
        std::string rail = "1;0;0";
        if (i < Positions) writeListingLine(listing, 53, rail);
    }
    struct Job {
        UserInterface* ui;
        TextBuffer* listing;
    } job{&ui, &listing};
    auto work = [](void* data) -> void* {
        Job* j = static_cast<Job*>(data);
        analyseTrackLayout(*j->listing, false, *j->ui, nullptr);
        return nullptr;
    };
#if defined(__unix__) || defined(__APPLE__)
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, work, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
#else
    work(&job);
#endif
    int switches = 0;
    int firstRailSwitches = 0;
    for (const std::string& line : listingLines(listing.text())) {
        if (line.rfind("-2 1;", 0) != 0) continue;
        ++switches;
        firstRailSwitches += line == "-2 1;0;1";
    }
    // The first position offers 0;0 and 0;1 (rail 1 starts there), the last analysed one 0;0
    // and 1;0 (nothing follows it), every other one all four connections between the rails.
    EXPECT_EQ(switches, 2 + 4 * (Positions - 2) + 2);
    EXPECT_EQ(firstRailSwitches, Positions - 1);
}

}  // namespace
}  // namespace zendrik
