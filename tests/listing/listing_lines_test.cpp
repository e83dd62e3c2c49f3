#include "listing/listing_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/command_listing.h"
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

TEST(ListingLines, RemovedLineReadsAsEmptyLine) {
    const std::string text = listingOf({{0, "100"}, {57, "600;10"}, {0, "125"}});
    ListingLines listing(text);
    listing.removeLine(1);
    EXPECT_EQ(listing.line(1), "\n");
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
