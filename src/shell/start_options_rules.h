// The rules that confirming the starting options applies, shared by the Starting options dialog
// and the command-line program: the path chance is clamped, the timetable mode turns into a
// concrete start time, and the chosen signal system decides whether a custom system is in use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zendrik {

class RandomGenerator;
struct StartOptions;

inline constexpr int PathChanceMin = 0;
inline constexpr int PathChanceMax = 100;
// The custom time field shows at most this many characters of the H.MMSS text.
inline constexpr std::size_t CustomTimeTextLength = 5;

// A local time of day, as the real-time timetable reads it.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};
ClockTime localClockTime();

long long clampPathChance(long long percent);
// The custom time as the dialog's field shows it: H.MMSS cut after five characters.
std::string customTimeFieldText(int seconds);
// One minute ahead of the clock, the seconds rounded down to 0 or 30; not reduced to one day.
int realTimeStart(const ClockTime& now);
// Sets customTime for the chosen timetable mode: the field text for a custom time, one draw for
// a random whole minute, the clock for real time; the default mode keeps it.
void applyTimetableChoice(StartOptions& options, std::string_view customTimeText,
                          RandomGenerator& random, const ClockTime& now);
// A name that is neither empty nor the simulator's own (in any letter case) is a custom signal
// system.
bool isCustomSignalSystemName(std::string_view name);

// Sets one starting option by its field name (developerMode, signallingEffect,
// pathChancePercent, signalSystemName, ...). Integer fields take a decimal integer; customTime
// takes seconds after midnight, or an H.MM text as the dialog's field shows it. Returns the empty
// text on success, else what was wrong. customSignalSystem is not a field: confirmation sets it.
std::string assignStartOption(StartOptions& options, std::string_view field,
                              std::string_view value);
// The field names assignStartOption knows, in the order of the options record.
std::string startOptionFieldNames();

// What a confirmation does once the fields are read, in order: the path chance clamped, the
// custom time computed, customSignalSystem set from signalSystemName.
void confirmStartOptions(StartOptions& options, std::string_view customTimeText,
                         RandomGenerator& random, const ClockTime& now);

}  // namespace zendrik
