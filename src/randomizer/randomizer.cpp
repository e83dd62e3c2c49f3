#include "randomizer/randomizer.h"

namespace zendrik {

// Writes nothing until the randomizer is built.
bool randomizeRoute(AppContext&, ProgressSink*) {
    return false;
}

}  // namespace zendrik
