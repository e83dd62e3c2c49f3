// outputRoomFor: how much a preprocessing pass reserves for its output.
#pragma once

#include <algorithm>
#include <cstddef>

#include "foundation/text_buffer.h"

namespace zendrik {

// A pass writes about as much as it reads; an eighth more leaves room for what its commands
// add. Reserved room that is never written costs address space only, while an output that grows
// from 1 MiB up is copied at every doubling and touches twice its final size.
inline std::size_t outputRoomFor(const TextBuffer& input) {
    const auto length = static_cast<std::size_t>(input.getLength());
    return std::max(static_cast<std::size_t>(StandardCapacity), length + length / 8);
}

}  // namespace zendrik
