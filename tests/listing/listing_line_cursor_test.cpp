#include "listing/listing_line_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_lines.h"

namespace zendrik {
namespace {

std::vector<std::string> cursorLines(std::string_view text) {
    ListingLineCursor cursor(text);
    std::vector<std::string> lines;
    std::string_view line;
    while (cursor.next(line)) lines.emplace_back(line);
    return lines;
}

std::vector<std::string> indexedLines(const std::string& text) {
    ListingLines listing(text);
    std::vector<std::string> lines;
    for (int i = 0; i < listing.lineCount(); ++i) lines.emplace_back(listing.line(i));
    return lines;
}

TEST(ListingLineCursorTest, CutsLinesAsEveryListingReaderDoes) {
    using namespace std::string_literals;
    const std::string longLine(ListingLineCursor::LinePieceMaxLength + 5, 'x');
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"A\r\nB\r\n", {"A\r\n", "B\r\n"}},
        {"A\r\nB", {"A\r\n", "B"}},
        {"\n\n", {"\n", "\n"}},
        // Reading stops for good at the first zero or 0xFF byte, even inside a line.
        {"A\r\nB\0C\r\nD\r\n"s, {"A\r\n", "B"}},
        {"A\r\nB\xFF"
         "C\r\n",
         {"A\r\n", "B"}},
        {"\xFF"
         "A\r\n",
         {}},
        // A line longer than a piece comes in pieces of the largest size.
        {longLine + "\r\n",
         {longLine.substr(0, ListingLineCursor::LinePieceMaxLength), "xxxxx\r\n"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cursorLines(c.text), c.lines) << c.text.substr(0, 20);
        // The randomizer's line index sees the same lines.
        EXPECT_EQ(indexedLines(c.text), c.lines) << c.text.substr(0, 20);
    }
}

// Where reading stops, for a zero or 0xFF byte (or both, either one first) at every place of
// texts around the block sizes of the search.
TEST(ListingLineCursorTest, StopsAtTheFirstZeroOr0xFFByteWhereverItIs) {
    for (std::size_t length = 0; length <= 200; ++length) {
        const std::string plain(length, 'x');
        EXPECT_EQ(ListingLineCursor::stopOffset(plain), length);
        for (std::size_t at = 0; at < length; ++at) {
            for (const char stop : {'\0', '\xFF'}) {
                std::string text = plain;
                text[at] = stop;
                EXPECT_EQ(ListingLineCursor::stopOffset(text), at) << length << " " << at;
                // The other byte later on does not move the stop.
                if (at + 70 < length) text[at + 70] = stop == '\0' ? '\xFF' : '\0';
                EXPECT_EQ(ListingLineCursor::stopOffset(text), at) << length << " " << at;
            }
        }
    }
}

TEST(ListingLineCursorTest, ReportsPositionAndRewinds) {
    ListingLineCursor cursor("AB\r\nC\r\n");
    std::string_view line;
    ASSERT_TRUE(cursor.next(line));
    EXPECT_EQ(cursor.position(), 4u);
    ASSERT_TRUE(cursor.next(line));
    EXPECT_FALSE(cursor.next(line));
    EXPECT_EQ(cursor.position(), 7u);
    cursor.rewind();
    ASSERT_TRUE(cursor.next(line));
    EXPECT_EQ(line, "AB\r\n");
}

}  // namespace
}  // namespace zendrik
