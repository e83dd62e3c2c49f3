#include "listing/short_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zendrik {
namespace {

// Texts of every length a copy takes a different way for, with one byte at each place that is
// just below the bound, at it, or a high byte whose low half is below it, and with none.
TEST(ShortText, CopiesEveryLengthAndNotesEveryLowByte) {
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            for (const char special : {'\r', '\0', '\x0E', '\x8D', ' '}) {
                std::string text(length, 'a');
                for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
                const bool placed = at < length;
                if (placed) text[at] = special;
                const bool low = placed && static_cast<unsigned char>(special) < LineEndOrTabBound;
                std::string copy(length + 8, '#');
                bool lowBytes = false;
                char* const end = copyShortText(copy.data(), text, lowBytes);
                ASSERT_EQ(static_cast<std::size_t>(end - copy.data()), length);
                EXPECT_EQ(copy.substr(0, length), text);
                EXPECT_EQ(copy.substr(length), std::string(8, '#')) << length;
                EXPECT_EQ(lowBytes, low) << length << " " << at << " " << int(special);
                EXPECT_EQ(holdsByteBelowLineEndBound(text.data(), length), low) << length;
                // A flag already set stays set.
                bool already = true;
                copyShortText(copy.data(), text, already);
                EXPECT_TRUE(already);
            }
        }
    }
}

}  // namespace
}  // namespace zendrik
