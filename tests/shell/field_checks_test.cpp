/*
 * Checks how the path chance and custom time fields grade a text as acceptable, invalid, or
 * intermediate, meaning that more typing can still complete it.
 */
#include "shell/field_checks.h"

#include <gtest/gtest.h>

namespace zendrik {
namespace {

TEST(FieldChecks, PathChanceTakesOnlyZeroToHundred) {
    // The empty text is intermediate, since a number may still follow. Out-of-range numbers, a
    // sign and even a trailing blank are invalid at once.
    const std::pair<const char*, FieldCheck> cases[] = {
        {"0", FieldCheck::Acceptable},   {"20", FieldCheck::Acceptable},
        {"100", FieldCheck::Acceptable}, {"", FieldCheck::Intermediate},
        {"101", FieldCheck::Invalid},    {"250", FieldCheck::Invalid},
        {"abc", FieldCheck::Invalid},    {"-1", FieldCheck::Invalid},
        {"1000", FieldCheck::Invalid},   {"2 ", FieldCheck::Invalid},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(checkPathChanceText(text), expected) << text;
}

TEST(FieldChecks, CustomTimeTakesOnlyAValidTimeOfDay) {
    // A full time is an hour up to 23, a dot and two minute digits up to 59. "16.3" still lacks a
    // digit and ".30" its hour, so both are intermediate. A third digit passes in "9.050" but not
    // in "9.058".
    const std::pair<const char*, FieldCheck> cases[] = {
        {"16.30", FieldCheck::Acceptable},  {"0.00", FieldCheck::Acceptable},
        {"23.59", FieldCheck::Acceptable},  {"9.050", FieldCheck::Acceptable},
        {"7.30", FieldCheck::Acceptable},   {"", FieldCheck::Intermediate},
        {"16", FieldCheck::Intermediate},   {"16.", FieldCheck::Intermediate},
        {"16.3", FieldCheck::Intermediate}, {".30", FieldCheck::Intermediate},
        {"16:45", FieldCheck::Invalid},     {"24.00", FieldCheck::Invalid},
        {"12.60", FieldCheck::Invalid},     {"9.0570", FieldCheck::Invalid},
        {"9.058", FieldCheck::Invalid},     {"9.06a", FieldCheck::Invalid},
        {"123", FieldCheck::Invalid},       {"ab", FieldCheck::Invalid},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(checkCustomTimeText(text), expected) << text;
}

}  // namespace
}  // namespace zendrik
