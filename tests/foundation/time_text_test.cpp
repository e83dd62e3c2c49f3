/*
 * Compares the time formatter and the time reader with slow reference versions built on printf and
 * scanf. The references are written out here, and the tests feed both sides the same values: a
 * sweep over several days, limit values, odd texts and random ones. A change to the fast helpers
 * must keep matching the references, even for malformed text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "foundation/string_helpers.h"

namespace zendrik {
namespace {

// The plain ways the time texts are defined by: "%2.4f" of H + MM/100 + SS/10000, and "%d.%4c".
std::string printedTimeOfDay(int seconds) {
    // The remainder of a negative number is negative or zero, so a day is added: -1 becomes 86399.
    int s = seconds % SecondsPerDay;
    if (s < 0) s += SecondsPerDay;
    const double value = s / 3600 + ((s / 60) % 60) * 0.01 + (s % 60) * 0.0001;
    return formatText("%2.4f", value);
}

int scannedTimeText(const std::string& text) {
    int hours = 0;
    // Places the scan doesn't fill stay zero digits, so "8.3" is read as 8.3000. With no number at
    // all, the hours stay zero as well.
    char rest[5] = {'0', '0', '0', '0', '\0'};
    std::sscanf(text.c_str(), "%d.%4c", &hours, rest);
    const char minutes[3] = {rest[0], rest[1], '\0'};
    const char seconds[3] = {rest[2], rest[3], '\0'};
    const long long total =
        static_cast<long long>(hours) * 3600 + std::atoi(minutes) * 60 + std::atoi(seconds);
    return static_cast<int>(total % SecondsPerDay);
}

TEST(TimeText, TimesOfDayComeOutAsPrintfWritesThem) {
    // Seven shares no factor with 60, so the sweep meets all seconds of a minute without trying
    // each second of the four days.
    for (int seconds = -2 * SecondsPerDay; seconds <= 2 * SecondsPerDay; seconds += 7)
        ASSERT_EQ(formatTimeOfDay(seconds), printedTimeOfDay(seconds)) << seconds;
    for (const int seconds : {INT_MIN, INT_MAX, 0, 86399, 86400, -1})
        EXPECT_EQ(formatTimeOfDay(seconds), printedTimeOfDay(seconds)) << seconds;
}

TEST(TimeText, TimeTextsReadAsScanfReadsThem) {
    std::vector<std::string> texts = {
        "8.3000",   "08.3000",        "23.5959",         "24.0000", "99.9999", "8.30", "8.300000",
        "8",        ".3000",          "-1.3000",         " 8.3000", "8.30a0",  "T",    "",
        "12.34567", "123456789.0000", "1234567890.0000", "8,3000",  "8.-300"};
    // The generator has a fixed seed, so the random texts are the same in each run.
    std::mt19937 random(2);
    // Few characters, all with a meaning in a time text, make near misses such as doubled points
    // or signs in the middle common.
    const std::string alphabet = "0123456789.- ";
    for (int i = 0; i < 5000; ++i) {
        std::string text(random() % 10, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (int seconds = 0; seconds < SecondsPerDay; seconds += 13)
        texts.push_back(printedTimeOfDay(seconds));
    for (const std::string& text : texts)
        ASSERT_EQ(hhmmssToSeconds(text), scannedTimeText(text)) << '"' << text << '"';
}

}  // namespace
}  // namespace zendrik
