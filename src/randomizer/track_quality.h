// Track quality, adhesion and tilting train: single values of accuracy, adhesion and curve
// commands rewritten as the options ask; the curve handler also records the running curve. The
// handlers take the line's values from args and leave there the values to be written.
#pragma once

#include "randomizer/randomizer_state.h"

namespace zendrik {

// Code 56: accuracy.
void handleAccuracy(RandomizerState& state, FieldStack& args);
// Code 57: curve.
void handleCurve(RandomizerState& state, FieldStack& args);
// Code 60: adhesion.
void handleAdhesion(RandomizerState& state, FieldStack& args);

}  // namespace zendrik
