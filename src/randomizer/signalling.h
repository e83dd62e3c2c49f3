// Signalling: random signalling with preceding trains, signal distance labels and the custom
// signal system. The driver calls these handlers with the line's values, and the two
// closing writes at the end of the listing.
#pragma once

#include <string_view>

#include "foundation/text_buffer.h"
#include "randomizer/randomizer_state.h"

namespace zendrik {

// In a signal system's signal and relay templates this byte makes the next letter a placeholder.
inline constexpr char TemplateEscape = static_cast<char>(0xA7);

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

// What a signal or relay of the custom signal system is written with.
struct CustomSignalValues {
    int first = 0;
    std::string_view label;
    float x = 0.0f;
    float y = 0.0f;
    int fifth = 0;
    bool isRelay = false;
};
// Fills the system's signal or relay template with the values and appends its expansion by the
// template stage to output.
void writeCustomSignal(const SignalSystemDefinition& system, TemplateEnvironment& templates,
                       RouteText& output, const CustomSignalValues& values);

}  // namespace zendrik
