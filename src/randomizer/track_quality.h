// Track quality, adhesion and tilting train: single values of accuracy, adhesion and curve
// commands rewritten as the options ask; the curve handler also records the running curve.
#pragma once

#include "randomizer/randomizer_state.h"

namespace zendrik {

// Code 56: accuracy.
void handleAccuracy(RandomizerState& state);
// Code 57: curve.
void handleCurve(RandomizerState& state);
// Code 60: adhesion.
void handleAdhesion(RandomizerState& state);

}  // namespace zendrik
