/*
 * Checks the HTML page that writeTechChart makes from a command listing. Most tests give (code,
 * arguments) lines to the fixture, which writes them to qel.tmp in a temporary folder, runs the
 * chart writer and returns the page. The expected page is put together from the same small pieces
 * and compared whole, so a change to any byte of the markup shows up. Tests of empty, damaged,
 * missing or unwritable files call the writer directly, because they need raw bytes or expect
 * failure.
 */
#include "chart/tech_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "listing/command_listing.h"
#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "platform/text_file.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

const std::string Head =
    "<html><head><style type=text/css>\r\n"
    "table {font-family:arial;font-size:8pt;}\r\n"
    "td.path {background-color:#FFFFDD;}\r\n"
    "</style></head><body><center>"
    "<table cellspacing=2 cellpadding=2 border=2>";
const std::string Tail = "</table></center></body></html>";
// A rail that is not present still takes up its three cells, which keeps the columns aligned from
// row to row.
const std::string AbsentRail = "<td></td><td></td><td></td>";

using Listing = std::vector<std::pair<int, std::string>>;

// Cells of a present rail: left structures, the track cell, right structures.
std::string railCells(const std::string& track, bool shaded, const std::string& left = "",
                      const std::string& right = "") {
    return "<td>" + left + "</td><td" + (shaded ? std::string(" class=\"path\"") : "") + ">" +
           track + "</td><td>" + right + "</td>";
}

// A row has places for 16 rails, so the count here and the rails written out must add up to 16, as
// in 2 present and 14 absent.
std::string absentRails(int count) {
    std::string cells;
    for (int i = 0; i < count; ++i) cells += AbsentRail;
    return cells;
}

// The row of a chart whose only present rail is rail 0 in its start state, cells given.
std::string rowOf(const std::string& header, const std::string& rails) {
    return "<tr><th>" + header + "</th>" + rails + "</tr>";
}

// Rail 0 is present, at the origin and shaded before any line of the listing mentions it.
const std::string Rail0 = railCells("Tr #0, ty:0, x:0.0, y:0.0", true);

class TechChartTest : public ::testing::Test {
  protected:
    // Returns void because ASSERT_TRUE needs that. A failure there leaves only this function, and
    // chart() still goes on.
    void writeListing(const Listing& lines) {
        TextBuffer listing;
        for (const auto& [code, arguments] : lines) {
            std::string copy = arguments;
            writeListingLine(listing, code, copy);
        }
        ASSERT_TRUE(saveTextFile(listing, folder.file("qel.tmp")));
    }

    // For listings that must succeed without an error message. Each call writes the same two files
    // again, so a test may call it in a loop.
    std::string chart(const Listing& lines) {
        writeListing(lines);
        EXPECT_TRUE(
            writeTechChart(folder.file("qel.tmp"), folder.file("chart.html"), ui, &progress));
        EXPECT_TRUE(ui.errors().empty());
        return folder.read("chart.html");
    }

    testing::TempFolder folder;
    RecordingUserInterface ui;
    RecordingProgressSink progress;
};

TEST_F(TechChartTest, EmptyListingGivesHeadAndTailOnly) {
    folder.write("qel.tmp", "");
    ASSERT_TRUE(writeTechChart(folder.file("qel.tmp"), folder.file("chart.html"), ui, &progress));
    EXPECT_EQ(folder.read("chart.html"), Head + Tail);
}

// A position's row is written when the next position arrives. Position 40 closes 25 before rail 3
// is added, so that row shows three rails and 13 absent ones. 40 itself is no multiple of 25, and
// 50 is never closed.
TEST_F(TechChartTest, RowsOnlyForClosedPositionsThatAreMultiplesOf25) {
    const std::string page = chart(
        {{0, "0"}, {53, "1;3.8;0;2"}, {0, "25"}, {53, "2;1;1"}, {0, "40"}, {53, "3"}, {0, "50"}});
    const std::string rail1 = railCells("Tr #1, ty:2, x:3.8, y:0.0", false);
    const std::string rail2 = railCells("Tr #2, ty:0, x:1.0, y:1.0", false);
    EXPECT_EQ(page, Head + rowOf("0", Rail0 + rail1 + absentRails(14)) +
                        rowOf("25", Rail0 + rail1 + rail2 + absentRails(13)) + Tail);
}

// 1010 gets no row, so its label waits for 1025. Only the name is shown, not the two times after
// it.
TEST_F(TechChartTest, StationLabelGoesToTheNextWrittenRow) {
    const std::string page =
        chart({{0, "1010"}, {68, "Alpha;10.30;10.31"}, {0, "1025"}, {53, "1;2;0"}, {0, "1050"}});
    const std::string rail1 = railCells("Tr #1, ty:0, x:2.0, y:0.0", false);
    EXPECT_EQ(page, Head + rowOf("1025<br>Alpha", Rail0 + rail1 + absentRails(14)) + Tail);
}

TEST_F(TechChartTest, StationNameIsWrittenAsHtmlText) {
    const std::string page = chart({{0, "0"}, {69, "A<B & C>"}, {0, "25"}});
    EXPECT_EQ(page, Head + rowOf("0<br>A&lt;B &amp; C&gt;", Rail0 + absentRails(15)) + Tail);
}

// The second argument is the side: -1 left, 0 both, 1 right. With both kinds present the wall
// stands outside the dike, so the right cell lists them in the opposite order to the left one.
// Codes 74 and 76 take the wall and the dike away again.
TEST_F(TechChartTest, WallsAndDikesShowOnTheirSides) {
    struct Case {
        Listing structures;
        std::string left;
        std::string right;
    };
    const Case cases[] = {
        {{{73, "0;-1;4"}}, "> W 4<br>", ""},
        {{{73, "0;0;4"}}, "> W 4<br>", "< W 4<br>"},
        {{{73, "0;1;4"}}, "", "< W 4<br>"},
        {{{75, "0;-1;7"}}, "> D 7<br>", ""},
        {{{73, "0;0;4"}, {75, "0;0;7"}}, "> W 4<br>> D 7<br>", "< D 7<br>< W 4<br>"},
        {{{73, "0;0;4"}, {74, "0"}}, "", ""},
        {{{75, "0;1;7"}, {76, "0"}}, "", ""},
        // A wall without its structure keeps the structure it had: none.
        {{{73, "0;0"}}, "", ""},
    };
    for (const Case& c : cases) {
        // The structures stand between positions 0 and 25, so that 25 closes row 0 with them in
        // it. The row is expected even where both side cells end up empty.
        Listing lines{{0, "0"}};
        lines.insert(lines.end(), c.structures.begin(), c.structures.end());
        lines.push_back({0, "25"});
        const std::string expected =
            Head +
            rowOf("0",
                  railCells("Tr #0, ty:0, x:0.0, y:0.0", true, c.left, c.right) + absentRails(15)) +
            Tail;
        EXPECT_EQ(chart(lines), expected) << c.left << " | " << c.right;
    }
}

// The second argument of code -2 is the source rail, the third the target. In row 25 rail 0 is
// first a target and then a source, and the earlier shading wins. In row 50 rail 1 is a source
// only and turns plain. Code 54 removes rail 1 at 75, and 100 changes nothing, so it gets no row.
TEST_F(TechChartTest, PathSwitchesShadeTargetsAndUnshadeSourcesOnly) {
    const std::string page = chart({
        {0, "0"},
        {52, "1;4;0"},
        {-2, "1;0;1"},  // rail 0 leaves for rail 1: rail 0 loses its shade ...
        {-2, "1;0;0"},  // ... and gets it back as rail 0 continues on itself
        {0, "25"},
        {-2, "1;1;1"},
        {-2, "1;0;0"},
        {-2, "1;0;1"},  // rail 0 already set in this row: keeps its shade
        {0, "50"},
        {-2, "1;1;0"},  // rail 1 only a source now: loses its shade
        {0, "75"},
        {54, "1"},
        {0, "100"},
        {0, "125"},
    });
    const std::string rail1 = "Tr #1, ty:0, x:4.0, y:0.0";
    EXPECT_EQ(page, Head + rowOf("0", Rail0 + railCells(rail1, true) + absentRails(14)) +
                        rowOf("25", Rail0 + railCells(rail1, true) + absentRails(14)) +
                        rowOf("50", Rail0 + railCells(rail1, false) + absentRails(14)) +
                        rowOf("75", Rail0 + absentRails(15)) + Tail);
}

// Rails run from 0 to 15, so 16 and -1 both miss, and positions 0 and 50 count as unchanged. That
// leaves row 25 alone, with the type 3 set at 10.
TEST_F(TechChartTest, ChangesAtOtherPositionsCarryOverAndIgnoredLinesChangeNothing) {
    const std::string page = chart({
        {0, "0"},
        {53, "16;1;1"},  // no such rail: not a change
        {57, "600"},     // curves are not drawn
        {0, "10"},
        {55, "0;3"},  // rail type at 10: no row of its own, but it stays
        {0, "25"},
        {72, "0"},  // poles are not drawn, yet they make 25 a changed row
        {0, "50"},
        {53, "-1;1"},
        {0, "75"},
    });
    EXPECT_EQ(
        page,
        Head + rowOf("25", railCells("Tr #0, ty:3, x:0.0, y:0.0", true) + absentRails(15)) + Tail);
}

TEST_F(TechChartTest, LinesWithUnknownCodesAreSkipped) {
    // The literals are split after a hex escape because a digit right behind it would be read as
    // part of the escape.
    folder.write("qel.tmp", std::string("\x7F\x21"
                                        "1\r\n ") +
                                "\x22"
                                "25\r\n");
    ASSERT_TRUE(writeTechChart(folder.file("qel.tmp"), folder.file("chart.html"), ui, &progress));
    EXPECT_EQ(folder.read("chart.html"), Head + Tail);
}

TEST_F(TechChartTest, DamagedListingsGiveAPageAllTheSame) {
    std::string noise(4096, '\0');
    unsigned state = 11;
    // A generator with a fixed start value gives the same noise on every run, so a failure can be
    // repeated. Unsigned arithmetic wraps by definition, and the shift takes higher bits, which
    // vary better than the lowest ones.
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    const std::string damaged[] = {
        std::string("\x20\x1F\xFF\xFF", 4),  // position with a huge prefix, cut
        std::string("\x55\x1F\x7F\x7F"
                    "1\r\n\x20\x22"
                    "25",
                    11),  // length past the line
        std::string("\x1E\x21"
                    "1\x21",
                    4) +
            "\r\n",  // a path switch without its target
        std::string("\x61\x21"
                    "0\x23"
                    "abc\r\n\x20\x21"
                    "0\r\n"),  // wall side not a number
        noise,
    };
    for (const std::string& bytes : damaged) {
        folder.write("qel.tmp", bytes);
        ASSERT_TRUE(
            writeTechChart(folder.file("qel.tmp"), folder.file("chart.html"), ui, &progress));
        const std::string page = folder.read("chart.html");
        // Which rows come out of damaged lines is left open; the call must succeed and the page
        // must be whole at both ends.
        EXPECT_EQ(page.substr(0, Head.size()), Head);
        EXPECT_EQ(page.substr(page.size() - Tail.size()), Tail);
    }
}

TEST_F(TechChartTest, ProgressRisesToTheEnd) {
    chart({{0, "0"}, {53, "1;1"}, {0, "25"}, {0, "50"}});
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), 100);
    // The comparison is strict, so reporting the same position twice in a row fails too.
    for (std::size_t i = 1; i < progress.positions.size(); ++i)
        EXPECT_LT(progress.positions[i - 1], progress.positions[i]);
}

TEST_F(TechChartTest, MissingListingIsReported) {
    EXPECT_FALSE(writeTechChart(folder.file("qel.tmp"), folder.file("chart.html"), ui, &progress));
    EXPECT_EQ(ui.errors(),
              std::vector<std::string>{"Could not read file:\n\n" + folder.file("qel.tmp")});
    // A listing that cannot be read must not leave an empty or partial chart behind.
    EXPECT_FALSE(fileExists(folder.file("chart.html")));
}

TEST_F(TechChartTest, UnwritableChartIsReported) {
    folder.write("qel.tmp", "");
    // A folder that already has the chart's name keeps a file from being opened for writing there,
    // whatever the user's permissions.
    folder.makeFolder("chart.html");
    EXPECT_FALSE(writeTechChart(folder.file("qel.tmp"), folder.file("chart.html"), ui, &progress));
    EXPECT_EQ(ui.errors(),
              std::vector<std::string>{"Could not write file:\n\n" + folder.file("chart.html")});
}

}  // namespace
}  // namespace zendrik
