// Station stops and timetable times: the timetable shift and ease applied to every time of day
// written, and the random minimum wait, jam value and starter aspect of each stop.
#pragma once

#include <string>
#include <string_view>

#include "model/settings.h"
#include "randomizer/randomizer_state.h"

namespace zendrik {

// Codes 68 and 69: station (values in args).
void handleStation(RandomizerState& state, FieldStack& args);
// Applies ease and shift to an H.MMSS time text in place; the first time adjusted in a run is
// kept in firstTimetableTime as the reference.
void adjustTimetableTime(std::string& text, int& firstTimetableTime, const StartOptions& options);
// The text adjustTimetableTime makes of formatTimeOfDay(seconds), without printing and reading
// that text first.
std::string adjustedTimeOfDay(int seconds, int& firstTimetableTime, const StartOptions& options);

}  // namespace zendrik
