#include "randomizer/track_quality.h"

namespace zendrik {

// Until track quality is built, these commands pass through as read.

void handleAccuracy(RandomizerState&) {}

void handleCurve(RandomizerState&) {}

void handleAdhesion(RandomizerState&) {}

}  // namespace zendrik
