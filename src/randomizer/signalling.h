// Signalling: random signalling with preceding trains, signal distance labels and the custom
// signal system. The driver calls these handlers with the line's values, and the two
// closing writes at the end of the listing.
#pragma once

#include "randomizer/randomizer_state.h"

namespace zendrik {

// Code 17: signal definition.
void handleSignalDefinition(RandomizerState& state);
// Code 18: run interval.
void handleRunInterval(RandomizerState& state);
// Code 85: preceding train of the route.
void handlePrecedingTrain(RandomizerState& state);
// Codes 62 and 63: signal (values in args).
void handleSignal(RandomizerState& state, FieldStack& args);
// Code 64: relay.
void handleRelay(RandomizerState& state, FieldStack& args);
// End of the listing: the preceding train after the last station.
void writeClosingPrecedingTrain(RandomizerState& state);
// End of the listing: the custom signal system's own definitions.
void writeSignalSystemClosingText(RandomizerState& state);

}  // namespace zendrik
