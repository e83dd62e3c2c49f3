#include "randomizer/stations.h"

namespace zendrik {

// Until stations are built, station commands and times pass through as read.

void handleStation(RandomizerState&) {}

void adjustTimetableTime(std::string&, int&, const StartOptions&) {}

}  // namespace zendrik
