// Track quality, adhesion and tilting train: single values of accuracy, adhesion and curve
// commands rewritten as the options ask; the curve handler also records the running curve. The
// handlers take the line's values from args; their one-argument forms from lineArgs.
#pragma once

#include "randomizer/randomizer_state.h"

namespace zendrik {

// Code 56: accuracy.
void handleAccuracyFields(RandomizerState& state, FieldStack& args);
void handleAccuracy(RandomizerState& state);
// Code 57: curve.
void handleCurveFields(RandomizerState& state, FieldStack& args);
void handleCurve(RandomizerState& state);
// Code 60: adhesion.
void handleAdhesionFields(RandomizerState& state, FieldStack& args);
void handleAdhesion(RandomizerState& state);

}  // namespace zendrik
