// The chosen signal system: its folder and the three section texts the randomizer uses.
#pragma once

#include <cstddef>
#include <string>

namespace zendrik {

// A section text holds at most this many characters.
inline constexpr std::size_t SignalSectionMaxLength = 2047;

struct SignalSystemDefinition {
    std::string signalSystemFolder;
    std::string speedsText;
    std::string signalTemplate;
    std::string relayTemplate;
};

}  // namespace zendrik
