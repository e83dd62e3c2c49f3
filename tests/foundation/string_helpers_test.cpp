/*
 * Checks the number, time and display text helpers and the random generator against fixed tables
 * of input and expected result. Where a table is used, one loop runs it and streams the input into
 * the failure message, so a broken row can be found by its input. The helpers that change a string
 * in place are given a fresh copy for each row.
 */
#include "foundation/string_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/random_generator.h"

namespace zendrik {
namespace {

TEST(StringHelpers, FormatTimeOfDay) {
    // Times outside one day wrap round: 86460 is 60 seconds past midnight and gives "0.0100",
    // while -60 is one minute before it and gives "23.5900".
    const std::pair<int, const char*> cases[] = {{0, "0.0000"},     {59400, "16.3000"},
                                                 {86460, "0.0100"}, {-60, "23.5900"},
                                                 {35130, "9.4530"}, {86399, "23.5959"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(formatTimeOfDay(seconds), text) << seconds;
}

TEST(StringHelpers, HhmmssToSeconds) {
    // Digits left out at the end count as zeros, so "16.3" is half past four, not three minutes
    // past. 25.0010 is 90010 seconds, which wraps to 3610, but a negative time keeps its sign.
    const std::pair<const char*, int> cases[] = {
        {"16.3000", 59400}, {"9.4530", 35130}, {"16.3", 59400},    {"10", 36000},
        {"24.0000", 0},     {"25.0010", 3610}, {"-1.0000", -3600}, {"", 0}};
    for (const auto& [text, seconds] : cases) EXPECT_EQ(hhmmssToSeconds(text), seconds) << text;
}

TEST(StringHelpers, TrimNumberText) {
    // Zeros go only after a decimal point, so "100" stays whole; ".000" loses its zeros and keeps
    // the point.
    const std::pair<const char*, const char*> cases[] = {
        {"2.500000", "2.5"}, {"3.000000", "3"}, {"0.000000", "0"}, {"-0.250000", "-0.25"},
        {"100", "100"},      {"250", "250"},    {".000", "."},     {"10.0", "10"}};
    for (const auto& [in, out] : cases) {
        std::string text = in;
        trimNumberText(text);
        EXPECT_EQ(text, out) << in;
    }
}

TEST(StringHelpers, TrimSpace) {
    std::string text = "  abc\t\r\n";
    trimSpace(text);
    EXPECT_EQ(text, "abc");
    text = "    ";
    trimSpace(text);
    EXPECT_EQ(text, "");
    // The literal is split because a hex escape would otherwise take the following a as one more
    // digit. Byte FF is trimmed like a space.
    text =
        "\xFF"
        "a b\xFF";
    trimSpace(text);
    EXPECT_EQ(text, "a b");
}

TEST(StringHelpers, ToDisplayText) {
    struct Case {
        const char* in;
        bool lineBreaks;
        const char* out;
    };
    const Case cases[] = {
        {"a\nb", false, "a\r\nb"},
        {"a\rb", true, "a\r\nb"},
        {"a\rb", false, "a\rb"},
        {"one$chr(13)two!", true, "one\r\ntwo!"},
        {"one$CHR(13)two!", false, "one two!"},
        {"x$chr(44)yz", false, "x,yz"},
        {"x$chr(65)yz", false, "xyz"},
        {"x$nobrackets", false, "xnobrackets"},
        {"tail$chr(13)", false, "tail$chr(13)"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        toDisplayText(text, 512, c.lineBreaks);
        EXPECT_EQ(text, c.out) << c.in;
    }
    std::string cut = "abcdefgh";
    // A size of 5 leaves four characters of text.
    toDisplayText(cut, 5, false);
    EXPECT_EQ(cut, "abcd");
}

TEST(StringHelpers, FormatText) {
    EXPECT_EQ(formatText("%s\\%s", "a", "b"), "a\\b");
    EXPECT_EQ(formatText("%d", 42), "42");
    EXPECT_EQ(formatText("%s", std::string(1000, 'z').c_str()).size(), 1000u);
}

TEST(RandomGenerator, DrawsAfterSeedingWithOne) {
    RandomGenerator random;
    random.seed(1);
    for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(random.next(), expected);
    // Seeding again restarts the sequence at 41, and choosing among 10 then gives 1, the remainder
    // of 41 by 10.
    random.seed(1);
    EXPECT_EQ(random.choose(10), 1);
}

}  // namespace
}  // namespace zendrik
