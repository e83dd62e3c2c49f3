// LayoutLineCursor against ListingLineCursor: the same lines, as views of the same bytes.
#include "reader/layout_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zendrik {
namespace {

constexpr std::size_t PieceLength = ListingLineCursor::LinePieceMaxLength;

void expectSameLines(std::string_view text) {
    ListingLineCursor expected(text);
    LayoutLineCursor read(text);
    std::string_view expectedLine;
    std::string_view line;
    for (std::size_t n = 0;; ++n) {
        const bool more = expected.next(expectedLine);
        ASSERT_EQ(read.next(line), more) << "line " << n;
        if (!more) break;
        ASSERT_EQ(line.data(), expectedLine.data()) << "line " << n;
        ASSERT_EQ(line.size(), expectedLine.size()) << "line " << n;
        ASSERT_EQ(read.position(), expected.position()) << "line " << n;
    }
    // Once read to its end, the listing up to where reading stops.
    EXPECT_EQ(read.text().data(), expected.text().data());
    EXPECT_EQ(read.text().size(), expected.text().size());
}

TEST(LayoutLineCursor, GivesTheLinesOfTheListingCursor) {
    using namespace std::string_literals;
    const std::string texts[] = {
        "",
        "\n",
        "\n\n\n",
        "a",
        "a\n",
        "ab\ncd",
        "1234567\n",             // a feed at the last byte of a word
        "12345678\n",            // and at the first byte of the next
        "\n1234567890123456\n",  // a word without a feed between feeds
        "a\nb\nc\nd\ne\nf\ng\nh\ni\n",
        "abc\ndef\0ghi\njkl"s,  // reading stops at the first zero byte
        "abc\ndef\xFFghi\n",    // or 0xFF byte
        std::string(PieceLength - 1, 'x') + "\n",
        std::string(PieceLength, 'x') + "\n",  // a piece, then the feed by itself
        std::string(PieceLength + 1, 'x') + "\nabc\n",
        std::string(2 * PieceLength + 5, 'x'),  // pieces and a rest without a feed
        std::string(PieceLength + 3, 'x') + "\n" + std::string(PieceLength, 'y'),
        // A stop byte at the ends of a block of 64, in a long line and in the last bytes.
        std::string(62, 'x') + "\n\xFF\n",
        std::string(63, 'x') + "\0\n"s,
        std::string(64, 'x') + "\xFF\n",
        "a\nb\n" + std::string(70, 'x') + "\0\nc\n"s,
        std::string(PieceLength + 100, 'x') + "\xFF" + std::string(50, 'y') + "\n",
        std::string(3 * 64 + 5, 'x') + "\0"s,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size() < 40 ? text : std::to_string(text.size()) + " bytes");
        expectSameLines(text);
    }
}

TEST(LayoutLineCursor, GivesTheLinesOfTheListingCursorForRandomTexts) {
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        // Lines of every length up to a few words, now and then one of several pieces, in
        // texts that start at every offset of a word.
        std::string text(static_cast<std::size_t>(random() % 8), 'p');
        const int lines = static_cast<int>(random() % 40);
        for (int i = 0; i < lines; ++i) {
            const std::size_t length =
                random() % 50 == 0 ? PieceLength + random() % 20 : random() % 30;
            for (std::size_t j = 0; j < length; ++j)
                text += random() % 200 == 0 ? '\n' : static_cast<char>('a' + random() % 26);
            text += '\n';
        }
        if (!text.empty() && random() % 2 == 0) text.resize(text.size() - 1);
        // Now and then a byte where reading stops.
        if (!text.empty() && random() % 3 == 0)
            text[random() % text.size()] = random() % 2 == 0 ? '\0' : '\xFF';
        expectSameLines(
            std::string_view(text).substr(text.empty() ? 0 : random() % 8 % text.size()));
    }
}

}  // namespace
}  // namespace zendrik
