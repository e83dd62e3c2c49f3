#include "randomizer/stations.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/string_helpers.h"

namespace zendrik {

namespace {

// Later times get this share of their distance from the first time on top. Taken as the double
// 1.06 - 1 (not 0.06) so that the truncated results come out as the timetable expects.
constexpr double EaseFactor = 1.06 - 1.0;

// A time text this short ("P", "T", empty) is no time of day and is left alone.
constexpr std::size_t MinTimeTextLength = 2;

// The minimum wait is moved by -20 .. +20 seconds and never falls below 5.
constexpr int WaitSpread = 20;
constexpr int ShortestWait = 5;
constexpr int DefaultWait = 10;
// Jam values 10 .. 249.
constexpr int JamChoices = 240;
constexpr int LowestJam = 10;

// Values up to the fifth are always there before anything is randomized.
constexpr int MinStationValues = 5;

}  // namespace

namespace {

constexpr int SecondsPerHour = 3600;
constexpr int SecondsPerMinute = 60;

// formatTimeOfDay's text, "H.MMSS", printed digit by digit: that function prints the double
// H + MM / 100 + SS / 10000 rounded to four decimals, which are MM and SS themselves (the tests
// compare both over a whole day). A timetable writes one for every time of day it moves.
std::string timeOfDayText(int seconds) {
    int s = seconds % SecondsPerDay;
    if (s < 0) s += SecondsPerDay;
    const int minutes = s / SecondsPerMinute % SecondsPerMinute;
    const int secs = s % SecondsPerMinute;
    char text[DecimalTextMaxLength + 5];
    char* at = writeDecimal(text, s / SecondsPerHour);
    *at++ = '.';
    *at++ = static_cast<char>('0' + minutes / 10);
    *at++ = static_cast<char>('0' + minutes % 10);
    *at++ = static_cast<char>('0' + secs / 10);
    *at++ = static_cast<char>('0' + secs % 10);
    return std::string(text, static_cast<std::size_t>(at - text));
}

// The time of day of `seconds` (0 .. one day) with ease and shift applied, as text.
std::string movedTimeOfDay(int seconds, int& firstTimetableTime, const StartOptions& options) {
    if (firstTimetableTime == -1) firstTimetableTime = seconds;
    // Wide enough for any reference and custom time; the time of day is taken modulo one day.
    long long t = seconds;
    if (options.easeStrictness)
        t += static_cast<long long>(static_cast<double>(t - firstTimetableTime) * EaseFactor);
    if (options.timetableMode != DefaultTimetable)
        t += static_cast<long long>(options.customTime) - firstTimetableTime;
    return timeOfDayText(static_cast<int>(t % SecondsPerDay));
}

}  // namespace

void adjustTimetableTime(std::string& text, int& firstTimetableTime, const StartOptions& options) {
    if (text.size() < MinTimeTextLength) return;
    text = movedTimeOfDay(hhmmssToSeconds(text), firstTimetableTime, options);
}

std::string adjustedTimeOfDay(int seconds, int& firstTimetableTime, const StartOptions& options) {
    // formatTimeOfDay(seconds) reads back as the time of day modulo one day.
    int s = seconds % SecondsPerDay;
    if (s < 0) s += SecondsPerDay;
    return movedTimeOfDay(s, firstTimetableTime, options);
}

void handleStation(RandomizerState& state, FieldStack& args) {
    const StartOptions& options = state.options;
    if (args.count() < MinStationValues) return;

    const std::string name = args.popText();
    // The arrival first: a timed arrival of the first station is the run's reference time.
    std::string arrival = args.popText();
    adjustTimetableTime(arrival, state.stations.firstTimetableTime, options);
    std::string departure = args.popText();
    adjustTimetableTime(departure, state.stations.firstTimetableTime, options);
    // A terminal stop has no departure time ("T", or nothing).
    const bool noDeparture = departure.size() <= 1;
    const int fourth = args.popInt(0);
    const int fifth = args.popInt(0);

    StationRecord* record = nullptr;
    if (state.report)
        record = &state.report->stations.emplace_back(
            StationRecord{state.currentPosition, name, arrival, departure});
    if (!args.empty()) {
        // Draws in the order starter aspect, minimum wait, jam.
        int starter = args.popInt(0);
        if (!noDeparture && options.randomizeStarterAspect) {
            starter = state.drawRandom(2);
            if (record) record->starter = starter;
        }
        if (args.count() > 2 && (options.randomizeStationWait || options.randomizeStationJam)) {
            const std::string seventh = args.popText();
            const std::string eighth = args.popText();
            int wait = args.popInt(DefaultWait);
            if (options.randomizeStationWait) {
                // Reckoned wide, so that a wait near the int limits cannot overflow.
                const long long moved = static_cast<long long>(wait) - WaitSpread +
                                        state.drawRandom(2 * WaitSpread + 1);
                wait = static_cast<int>(std::clamp<long long>(moved, ShortestWait, INT_MAX));
                if (record) record->wait = wait;
            }
            if (!args.empty() && options.randomizeStationJam) {
                args.popText();
                const int jam = state.drawRandom(JamChoices) + LowestJam;
                args.pushInt(jam);
                if (record) record->jam = jam;
            }
            args.pushInt(wait);
            args.pushText(eighth);
            args.pushText(seventh);
        }
        args.pushInt(starter);
    }
    args.pushInt(fifth);
    args.pushInt(fourth);
    args.pushText(departure);
    args.pushText(arrival);
    args.pushText(name);
}

}  // namespace zendrik
