#include "listing/listing_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "listing/command_listing.h"
#include "listing/listing_line_cursor.h"
#include "platform/recording_user_interface.h"
#include "randomizer/listing_builder.h"
#include "randomizer/listing_lookahead.h"
#include "randomizer/randomizer_state.h"
#include "randomizer/randomizer_world.h"

namespace zendrik {
namespace {

using testing::Line;
using testing::listingOf;

std::vector<std::string> popAll(TokenStack& stack) {
    std::vector<std::string> out;
    while (!stack.empty()) out.push_back(stack.popText());
    return out;
}

// The lines exactly as a reader that walks the text with its line reading would get them.
std::vector<std::string> linesByTextBuffer(const std::string& text) {
    TextBuffer buffer = TextBuffer::fromText(text);
    std::vector<std::string> lines;
    std::string line;
    while (buffer.readLine(line, ListingLineMaxSize, true)) lines.push_back(line);
    return lines;
}

std::vector<std::string> linesOf(ListingLines& listing) {
    std::vector<std::string> lines;
    std::string_view line;
    listing.setPosition(0);
    while (listing.readLine(line)) lines.emplace_back(line);
    return lines;
}

// The index gives the lines the line cursor gives, each line's code from its first byte.
void expectLinesOfTheCursor(const std::string& text, int threads = 0) {
    ListingLines listing(text, threads);
    ListingLineCursor cursor(text);
    std::vector<std::string_view> expected;
    std::string_view line;
    while (cursor.next(line)) expected.push_back(line);
    ASSERT_EQ(listing.lineCount(), static_cast<int>(expected.size())) << text.size();
    for (int i = 0; i < listing.lineCount(); ++i) {
        const std::string_view want = expected[static_cast<std::size_t>(i)];
        ASSERT_EQ(listing.line(i), want) << i;
        ASSERT_EQ(listing.code(i), static_cast<unsigned char>(want.front()) - 32) << i;
    }
    EXPECT_EQ(listing.byteLength(), static_cast<int>(cursor.text().size()));
}

TEST(ListingLines, SplitsLikeTheLineReader) {
    const std::vector<std::string> texts = {
        "",
        listingOf({{0, "100"}, {53, "1;2;3"}, {-1, ""}}),
        "\x20\x23"
        "100",  // last line without its line end
        std::string(1, ' ') + std::string(65532, '7') + "\r\n" + "\x55\r\n",  // in pieces
        std::string(1, ' ') + std::string(65531, '7') + "\r\n",               // exactly fits
        "ab\rcd\n\nef\r\n",
        "\x20\x21"
        "1\r\n\xFF\x20\x21"
        "2\r\n",  // reading ends at 0xFF
    };
    for (const std::string& text : texts) {
        ListingLines listing(text);
        EXPECT_EQ(linesOf(listing), linesByTextBuffer(text));
        EXPECT_EQ(listing.byteOffset(), std::min(text.size(), text.find('\xFF')));
    }
}

// The index finds line ends a block of bytes at a time: lines that end on either side of a
// block's edge, pieces of long lines that end there, and a text that stops inside a block must
// all come out as the line cursor gives them, with each line's code from its first byte.
TEST(ListingLines, IndexesLinesAcrossBlocksAndPieces) {
    constexpr std::size_t Piece = ListingLineCursor::LinePieceMaxLength;
    const auto lineOf = [](std::size_t length, char fill) {
        return std::string(1, '\x55') + std::string(length - 3, fill) + "\r\n";
    };
    std::string shortLines;
    for (std::size_t length = 3; length < 140; ++length)
        shortLines += lineOf(length, static_cast<char>('a' + length % 26));
    const std::vector<std::string> texts = {
        shortLines,
        shortLines.substr(0, 64),
        shortLines.substr(0, 65),
        shortLines.substr(0, 127) + "\xFF" + shortLines,
        std::string(63, 'x') + "\n" + std::string(64, 'y') + "\n\n",
        std::string(129, '\n'),
        // More lines than the room first made: it grows, and whole blocks go on after it.
        std::string(1000, '\n') + shortLines + std::string(1000, '\n'),
        lineOf(Piece, 'p') + lineOf(Piece + 1, 'q') + lineOf(Piece + 2, 'r'),
        lineOf(2 * Piece + 64, 's') + shortLines,
        std::string(3 * Piece, 't'),
        std::string(Piece + 1, 'u'),
    };
    for (const std::string& text : texts) expectLinesOfTheCursor(text);
}

// A long listing is indexed in pieces side by side: lines across the pieces' edges, a line
// longer than a piece of the index, a text without a last line end or with a stop inside.
TEST(ListingLines, IndexesLongListingsInPiecesAsAWhole) {
    constexpr std::size_t Piece = ListingLineCursor::LinePieceMaxLength;
    std::string lines;
    for (std::size_t length = 3; lines.size() < (std::size_t{5} << 20); length = length % 300 + 3)
        lines += std::string(1, static_cast<char>('!' + length % 90)) +
                 std::string(length - 3, 'v') + "\r\n";
    const std::string longLine = std::string(3 * Piece + 17, 'w') + "\n";
    std::string mixed = lines.substr(0, std::size_t{1} << 20);
    while (mixed.size() < (std::size_t{6} << 20)) mixed += longLine + lines.substr(0, 700001);
    const std::vector<std::string> texts = {
        lines,
        lines + "\x21unended",
        mixed,
        lines.substr(0, std::size_t{9} << 19) + "\xFF" + lines,
        std::string(std::size_t{5} << 20, '\n'),
        std::string(std::size_t{5} << 20, 'x') + "\n" + lines.substr(0, 1000),
    };
    for (const std::string& text : texts) {
        for (const int threads : {1, 3, 4}) expectLinesOfTheCursor(text, threads);
    }
}

TEST(ListingLines, RemovedLineReadsAsEmptyLine) {
    const std::string text = listingOf({{0, "100"}, {57, "600;10"}, {0, "125"}});
    const auto shared = std::make_shared<const std::string>(text);
    ListingLines listing(shared);
    listing.removeLine(1);
    EXPECT_EQ(listing.line(1), "\n");
    // The text others read (qel.tmp is written from it) stays as it was.
    EXPECT_EQ(*shared, text);
    EXPECT_FALSE(isListingCommandCode(listing.code(1)));
    // The same as cutting the line's characters up to its line feed out of the text.
    TextBuffer shifted = TextBuffer::fromText(text);
    std::string line;
    shifted.readLine(line, ListingLineMaxSize, true);
    shifted.readLine(line, ListingLineMaxSize, true);
    shifted.rewindToLineStart();
    shifted.deleteRestOfLine();
    EXPECT_EQ(linesOf(listing), linesByTextBuffer(std::string(shifted.text())));
}

TEST(ListingLines, CursorRewindsToTheLineJustRead) {
    ListingLines listing(listingOf({{0, "100"}, {53, "1"}}));
    std::string_view line;
    ASSERT_TRUE(listing.readLine(line));
    ASSERT_TRUE(listing.readLine(line));
    EXPECT_EQ(listing.position(), 2);
    listing.rewindToLineStart();
    ASSERT_TRUE(listing.readLine(line));
    EXPECT_EQ(listing.code(1), 53);
    EXPECT_EQ(line, listing.line(1));
    EXPECT_FALSE(listing.readLine(line));
}

class Lookahead : public ::testing::Test {
  protected:
    Lookahead() : world(ui) {}

    RandomizerState stateAfterFirstLine(const std::vector<Line>& lines) {
        RandomizerState state(world.input(), ListingLines(listingOf(lines)));
        std::string_view line;
        state.listing.readLine(line);
        return state;
    }

    RecordingUserInterface ui;
    testing::RandomizerWorld world;
};

TEST_F(Lookahead, ScanRailAheadStopsAtTheNextPosition) {
    RandomizerState state = stateAfterFirstLine({{0, "100"},
                                                 {55, "2;7"},
                                                 {53, "2;3.5"},
                                                 {53, "1;9"},
                                                 {54, "2"},
                                                 {0, "125"},
                                                 {53, "2;-8;1;4"}});
    RailSlot first;
    first.y = 0.5f;
    EXPECT_EQ(scanRailAhead(state, 2, first, false), 53);
    EXPECT_EQ(first.railType, 7);
    EXPECT_FLOAT_EQ(first.x, 3.5f);
    EXPECT_FLOAT_EQ(first.y, 0.5f);
    RailSlot all;
    EXPECT_EQ(scanRailAhead(state, 2, all, true), 54);
    EXPECT_FLOAT_EQ(all.x, 3.5f);
    RailSlot none;
    EXPECT_EQ(scanRailAhead(state, 5, none, true), -1);
    EXPECT_EQ(state.listing.position(), 1);
}

TEST_F(Lookahead, FindCommandAheadFiltersByFirstValue) {
    RandomizerState state =
        stateAfterFirstLine({{0, "100"}, {55, "1;4"}, {55, "0;3"}, {0, "125"}, {55, "0;9"}});
    TokenStack found;
    EXPECT_TRUE(findCommandAhead(state, 55, found, false, 0));
    EXPECT_EQ(popAll(found), (std::vector<std::string>{"0", "3"}));
    EXPECT_TRUE(findCommandAhead(state, 55, found, false, AnyFirstValue));
    EXPECT_EQ(popAll(found), (std::vector<std::string>{"1", "4"}));
    EXPECT_FALSE(findCommandAhead(state, 55, found, false, 2));
    EXPECT_TRUE(found.empty());
}

TEST_F(Lookahead, FindCommandAheadRemovesEveryLineOfTheCodeUpToTheNextPosition) {
    RandomizerState state = stateAfterFirstLine(
        {{0, "100"}, {57, "600;10"}, {58, "2"}, {57, "900"}, {0, "125"}, {57, "300"}});
    TokenStack found;
    found.pushText("below");
    EXPECT_TRUE(findCommandAhead(state, 57, found, true, AnyFirstValue));
    EXPECT_EQ(popAll(found), (std::vector<std::string>{"600", "10", "below"}));
    EXPECT_EQ(state.listing.line(1), "\n");
    EXPECT_EQ(state.listing.code(2), 58);
    EXPECT_EQ(state.listing.line(3), "\n");
    EXPECT_EQ(state.listing.code(5), 57);
    EXPECT_FALSE(findCommandAhead(state, 57, found, true, AnyFirstValue));
    EXPECT_EQ(state.listing.position(), 1);
}

}  // namespace
}  // namespace zendrik
