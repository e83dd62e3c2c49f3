#include "randomizer/alternative_paths.h"

namespace zendrik {

// Until alternative paths are built, the path stays on rail 0 and every rail-bound command
// passes through as read.

void handleFreeObjectDefinition(RandomizerState&) {}

void handleRailCommand(RandomizerState&, int) {}

void handleRailType(RandomizerState&) {}

void handleFormOrCrack(RandomizerState&) {}

void handleSideStructure(RandomizerState&, int) {}

void handleFreeObject(RandomizerState&) {}

void handleDoppler(RandomizerState&) {}

void insertBlockBoundary(RandomizerState&) {}

void refreshRails(RandomizerState&) {}

void decidePath(RandomizerState& state) {
    state.candidateRails.clear();
}

}  // namespace zendrik
