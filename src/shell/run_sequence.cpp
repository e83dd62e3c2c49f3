#include "shell/run_sequence.h"

namespace zendrik {

// Runs nothing until the pipeline is chained.
bool runSelectedRoute(AppContext&, RunPlatform& platform) {
    return platform.showStartingOptions() != StartAction::Cancel && false;
}

}  // namespace zendrik
