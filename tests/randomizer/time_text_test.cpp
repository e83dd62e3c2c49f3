/*
 * Holds timeOfDayText and timeTextSeconds to the results of formatTimeOfDay and hhmmssToSeconds,
 * over regular times, limits and malformed texts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "foundation/string_helpers.h"
#include "randomizer/stations.h"

namespace zendrik {
namespace {

TEST(TimeText, TimesOfDayComeOutAsFormatTimeOfDayWritesThem) {
    // A step of 7 shares no factor with 60, so all values of the seconds digits still occur, on
    // both sides of midnight.
    for (int seconds = -2 * SecondsPerDay; seconds <= 2 * SecondsPerDay; seconds += 7)
        ASSERT_EQ(timeOfDayText(seconds), formatTimeOfDay(seconds)) << seconds;
    // The int limits are here because INT_MIN has no positive counterpart in an int.
    for (const int seconds : {INT_MIN, INT_MAX, 0, 86399, 86400, -1})
        EXPECT_EQ(timeOfDayText(seconds), formatTimeOfDay(seconds)) << seconds;
}

TEST(TimeText, TimeTextsReadAsHhmmssToSecondsReadsThem) {
    std::vector<std::string> texts = {
        "8.3000",   "08.3000",        "23.5959",         "24.0000", "99.9999", "8.30", "8.300000",
        "8",        ".3000",          "-1.3000",         " 8.3000", "8.30a0",  "T",    "",
        "12.34567", "123456789.0000", "1234567890.0000", "8,3000",  "8.-300"};
    // The fixed seed repeats the same texts in each run, so a failure can be reproduced. Lengths
    // run from 0 to 9, the empty text included.
    std::mt19937 random(2);
    const std::string alphabet = "0123456789.- ";
    for (int i = 0; i < 5000; ++i) {
        std::string text(random() % 10, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (int seconds = 0; seconds < SecondsPerDay; seconds += 13)
        texts.push_back(formatTimeOfDay(seconds));
    for (const std::string& text : texts)
        ASSERT_EQ(timeTextSeconds(text), hhmmssToSeconds(text)) << '"' << text << '"';
}

}  // namespace
}  // namespace zendrik
