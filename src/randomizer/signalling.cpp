#include "randomizer/signalling.h"

namespace zendrik {

// Until signalling is built, its commands pass through as read and nothing is added.

void handleSignalDefinition(RandomizerState&) {}

void handleRunInterval(RandomizerState&) {}

void handlePrecedingTrain(RandomizerState&) {}

void handleSignal(RandomizerState&) {}

void handleRelay(RandomizerState&) {}

void writeClosingPrecedingTrain(RandomizerState&) {}

void writeSignalSystemClosingText(RandomizerState&) {}

}  // namespace zendrik
