// The layout pass's inline field and number readers checked against the general readings they
// stand for: LayoutFieldCursor against ListingFieldCursor, wholeNumberValue and
// truncatedTextValue against truncating textToDouble, shortDecimalValue against textToDouble.
#include "reader/layout_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/token_stack.h"
#include "listing/command_listing.h"
#include "reader/six_decimal_values.h"

namespace zendrik {
namespace {

std::vector<std::string_view> fieldsByListingCursor(std::string_view line) {
    std::vector<std::string_view> fields;
    ListingFieldCursor cursor(line);
    std::string_view field;
    while (cursor.next(field)) fields.push_back(field);
    return fields;
}

std::vector<std::string_view> fieldsByLayoutCursor(std::string_view line) {
    std::vector<std::string_view> fields;
    LayoutFieldCursor cursor(line);
    std::string_view field;
    while (cursor.next(field)) fields.push_back(field);
    return fields;
}

// The first Count fields by leadingFields, and by the listing cursor with empty ones for those
// the line lacks: the same views of the same bytes (an empty field anywhere).
template <std::size_t Count>
void expectSameLeadingFields(std::string_view line, const std::vector<std::string_view>& expected) {
    const std::array<std::string_view, Count> read = leadingFields<Count>(line);
    for (std::size_t i = 0; i < Count; ++i) {
        const std::string_view field = i < expected.size() ? expected[i] : std::string_view();
        EXPECT_EQ(read[i].size(), field.size()) << Count << " fields, field " << i;
        if (!field.empty()) {
            EXPECT_EQ(read[i].data(), field.data()) << Count << " fields, field " << i;
        }
    }
}

// The same fields, as views of the same bytes of the line, from the layout cursor and from the
// leading fields of any count.
void expectSameFields(std::string_view line) {
    const std::vector<std::string_view> expected = fieldsByListingCursor(line);
    const std::vector<std::string_view> read = fieldsByLayoutCursor(line);
    ASSERT_EQ(read.size(), expected.size()) << ::testing::PrintToString(std::string(line));
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].data(), expected[i].data()) << i;
        EXPECT_EQ(read[i].size(), expected[i].size()) << i;
    }
    SCOPED_TRACE(::testing::PrintToString(std::string(line)));
    expectSameLeadingFields<1>(line, expected);
    expectSameLeadingFields<3>(line, expected);
    expectSameLeadingFields<4>(line, expected);
}

TEST(LayoutFieldCursor, WalksFieldsAsTheListingCursorDoes) {
    using namespace std::string_literals;
    const std::string lines[] = {
        "",
        " ",
        "\r\n",
        " \r\n",
        " %12345\r\n",
        " %12345",
        " %12345\n",
        " %12345\r",
        " %12345\n\r",
        " &12345\r\n",         // a stated length that runs into the CR LF
        " *12\r\n",            // and past the line
        "S!1!2\"-3\r\n",       // several fields
        "S!1$-3.8!0!1\r\n",    // a rail command: four short fields, then CR LF
        "S!1$-3.8\r\n",        // fewer fields than asked for
        "S!1$-3.8!0",          // no CR LF
        "S!1 !0\r\n",          // an empty field among them
        "S!1$-3.8!0!1\n",      // an LF alone
        "S!1%-3.8!0!1\r\n",    // a stated length that runs into the CR LF
        "S!1\r\n!2\r\n",       // a line feed where a field would start, and bytes after it
        "S!1\x05xyz\r\n"s,     // a length byte below 32 reads as an empty field
        "S\x1f\"!abc\r\n"s,    // the long form: (34 - 32) * 222 + (33 - 32) = 445 bytes stated
        "S\x1f!\r\n"s,         // a long form cut by the line end
        "S\x1f\x10!abc\r\n"s,  // a long form with a byte below 32
        "S!1\x1f",             // a long form with no length bytes
        "S!1\x1f!",            // with one
        "S!1\0!2\r\n"s,        // a zero byte ends the fields
        "S! !\r\r\n",          // a field holding a CR
        "\n",
        "\r",
        "S!",
    };
    for (const std::string& line : lines) expectSameFields(line);

    std::mt19937 random(3);
    const char alphabet[] = {' ',  '!',  '"',  '#', '%', '&',   '\x1f',
                             '\r', '\n', '\0', 'a', '1', '\x05'};
    for (int round = 0; round < 20000; ++round) {
        std::string line(random() % 12, ' ');
        for (char& c : line) c = alphabet[random() % sizeof alphabet];
        if (random() % 2 == 0) line += "\r\n";
        expectSameFields(line);
        // Long fields: a stated length in the long form near that of the line.
        std::string longLine = "S\x1f";
        const std::size_t length = 200 + random() % 300;
        longLine += static_cast<char>(length / 222 + 32);
        longLine += static_cast<char>(length % 222 + 32);
        longLine += std::string(190 + random() % 320, 'x');
        if (random() % 2 == 0) longLine += "\r\n";
        expectSameFields(longLine);
    }
}

// The tricky texts of the number readers: signs, points, spaces, letters, exponents, lengths
// at and beyond the direct readings' limits.
std::vector<std::string> trickyNumberTexts() {
    std::vector<std::string> texts = {"",
                                      "-",
                                      "+",
                                      ".",
                                      "-.",
                                      "0",
                                      "-0",
                                      "00",
                                      "007",
                                      "-007",
                                      "5",
                                      "-5",
                                      "3.8",
                                      "0.1",
                                      "9.9",
                                      "-3.8",
                                      "3.x",
                                      "x.3",
                                      "3..",
                                      "3.",
                                      ".5",
                                      "123456789",
                                      "-123456789",
                                      "999999999",
                                      "1234567890",
                                      "-1234567890",
                                      "2147483647",
                                      "-2147483648",
                                      "2147483648",
                                      "99999999999",
                                      "+5",
                                      " 5",
                                      "5 ",
                                      "5a",
                                      "a5",
                                      "--5",
                                      "-+5",
                                      "5-",
                                      "1.5",
                                      "-1.5",
                                      "-3.8",
                                      ".5",
                                      "-.5",
                                      "5.",
                                      "-5.",
                                      "1.2.3",
                                      "..5",
                                      "1e5",
                                      "1E-2",
                                      "-0.0",
                                      "0.000000000000001",
                                      "0.0000000000000001",
                                      "123456789012345",
                                      "1234567890123456",
                                      "12345678901234.5",
                                      "1234567890123.45",
                                      "123456789012345.",
                                      ".123456789012345",
                                      "-.123456789012345",
                                      "9007199254740993",
                                      "3.8000001",
                                      "10.35",
                                      "23.5959",
                                      "1.7976931348623157",
                                      "inf",
                                      "nan",
                                      "0x10",
                                      "1,5",
                                      "\t7",
                                      "7\r"};
    std::mt19937 random(17);
    for (int i = 0; i < 50000; ++i) {
        std::string text = std::to_string(random() % 1000000000);
        if (random() % 3 == 0) text += std::to_string(random() % 10000000);
        if (random() % 2 == 0) text.insert(random() % (text.size() + 1), ".");
        if (random() % 2 == 0) text.insert(0, "-");
        texts.push_back(text);
    }
    return texts;
}

TEST(LayoutNumbers, WholeNumbersReadAsTruncatedDecimals) {
    for (const std::string& text : trickyNumberTexts()) {
        const int expected = truncateToInt(textToDouble(text));
        int value = 12345;
        if (wholeNumberValue(text, value)) {
            EXPECT_EQ(value, expected) << '"' << text << '"';
        }
        EXPECT_EQ(truncatedTextValue(text), expected) << '"' << text << '"';
    }
    // What is read directly, and what is left to the general reading.
    int value = 0;
    EXPECT_TRUE(wholeNumberValue("-0", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(wholeNumberValue("-999999999", value));
    EXPECT_EQ(value, -999999999);
    EXPECT_FALSE(wholeNumberValue("1234567890", value));
    EXPECT_FALSE(wholeNumberValue("", value));
    EXPECT_FALSE(wholeNumberValue("-", value));
    EXPECT_FALSE(wholeNumberValue("1.0", value));
    EXPECT_FALSE(wholeNumberValue("+1", value));
}

// The word read holds bytes before the field, which must not count: digits, a minus, junk.
TEST(LayoutNumbers, EightByteDigitsReadAsWholeNumbers) {
    for (const std::string& text : trickyNumberTexts()) {
        for (const std::string_view before : {"", "12345678", "-------", "\x01\xff 7", "99"}) {
            std::string buffer(DigitWordBytes, '9');
            buffer.append(before);
            buffer.append(text);
            const char* const end = buffer.data() + buffer.size();
            int value = 12345;
            int expected = 0;
            if (eightByteDigitsValue(end, text.size(), value)) {
                ASSERT_TRUE(wholeNumberValue(text, expected)) << '"' << text << '"';
                EXPECT_EQ(value, expected) << '"' << text << '"';
            } else {
                // Only texts of 1 to 8 digits are read: any other is left to the general way.
                const bool digitsOnly = !text.empty() && text.size() <= DigitWordBytes &&
                                        text.find_first_not_of("0123456789") == std::string::npos;
                EXPECT_FALSE(digitsOnly) << '"' << text << '"';
            }
        }
    }
    int value = 0;
    const std::string digits = "x00000000";
    EXPECT_TRUE(eightByteDigitsValue(digits.data() + digits.size(), 8, value));
    EXPECT_EQ(value, 0);
    const std::string full = "99999999";
    EXPECT_TRUE(eightByteDigitsValue(full.data() + full.size(), 8, value));
    EXPECT_EQ(value, 99999999);
    const std::string one = "-------7";
    EXPECT_TRUE(eightByteDigitsValue(one.data() + one.size(), 1, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(eightByteDigitsValue(one.data() + one.size(), 2, value));
    EXPECT_FALSE(eightByteDigitsValue(one.data() + one.size(), 0, value));
    // Every byte in every place of a field of digits: only a digit leaves it read.
    for (std::size_t place = 0; place < DigitWordBytes; ++place) {
        for (int byte = 0; byte < 256; ++byte) {
            std::string field = "12345678";
            field[place] = static_cast<char>(byte);
            const bool digit = byte >= '0' && byte <= '9';
            EXPECT_EQ(eightByteDigitsValue(field.data() + field.size(), field.size(), value), digit)
                << place << ' ' << byte;
            if (digit) {
                EXPECT_EQ(value, std::stoi(field));
            }
        }
    }
    const std::string colon = "1234567:";
    EXPECT_FALSE(eightByteDigitsValue(colon.data() + colon.size(), 8, value));
    const std::string slash = "/1234567";
    EXPECT_FALSE(eightByteDigitsValue(slash.data() + slash.size(), 8, value));
}

TEST(LayoutNumbers, ShortDecimalsReadAsTextToDoubleReadsThem) {
    for (const std::string& text : trickyNumberTexts()) {
        double value = 12345.0;
        if (!shortDecimalValue(text, value)) continue;
        const double expected = textToDouble(text);
        // Bit for bit: the sign of a zero too.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << '"' << text << '"';
    }
    double value = 0.0;
    EXPECT_TRUE(shortDecimalValue("-0", value));
    EXPECT_TRUE(std::signbit(value));
    EXPECT_TRUE(shortDecimalValue("-.5", value));
    EXPECT_EQ(value, -0.5);
    EXPECT_TRUE(shortDecimalValue("123456789012345", value));
    EXPECT_FALSE(shortDecimalValue("1234567890123456", value));
    EXPECT_FALSE(shortDecimalValue(".", value));
    EXPECT_FALSE(shortDecimalValue("1e5", value));
    EXPECT_FALSE(shortDecimalValue("1.2.3", value));
    EXPECT_FALSE(shortDecimalValue(" 1", value));
}

}  // namespace
}  // namespace zendrik
