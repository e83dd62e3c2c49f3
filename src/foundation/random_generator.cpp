/*
 * Seeds from whole seconds, so two seedings within one second repeat.
 */
#include "foundation/random_generator.h"

#include <ctime>

namespace zendrik {

void RandomGenerator::seedFromClock() {
    state_ = static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace zendrik
