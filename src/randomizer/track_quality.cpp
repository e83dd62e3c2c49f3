/*
 * Replaces single command values on the argument stack: each handler pops what it needs from the
 * top and pushes the result back, so values further down stay as read. The options decide whether
 * anything changes, and the report, when there is one, gets the outcome.
 */
#include "randomizer/track_quality.h"

#include <algorithm>

namespace zendrik {

namespace {

// Track quality 1 .. 4.
constexpr int AccuracyChoices = 4;
// Adhesion values: random 50 .. 255, good 255, poor 50.
constexpr int LowestAdhesion = 50;
constexpr int HighestAdhesion = 255;
constexpr int AdhesionChoices = HighestAdhesion - LowestAdhesion + 1;
// A tilting train runs curves with the cant 500000 / cant, within -140 .. 140.
constexpr int TiltingCantNumerator = 500000;
constexpr int MaxTiltingCant = 140;

}  // namespace

void handleAccuracy(RandomizerState& state, FieldStack& args) {
    if (!state.options.randomizeTrackQuality) return;
    args.popView();
    const int value = state.drawRandom(AccuracyChoices) + 1;
    args.pushInt(value);
    if (state.report) state.report->accuracy.add(value);
}

void handleCurve(RandomizerState& state, FieldStack& args) {
    const int radius = args.popInt(0);
    state.turns.curveRadius = radius;
    int cant = args.empty() ? 0 : args.popInt(0);
    if (state.options.tiltingTrain && radius != 0) {
        const int written = cant;
        // Zero stays zero, which also avoids dividing by it. A cant of 5000 becomes 100, while 100
        // gives 5000 and is held to 140.
        if (cant != 0) cant = TiltingCantNumerator / cant;
        cant = std::clamp(cant, -MaxTiltingCant, MaxTiltingCant);
        if (state.report && cant != written) ++state.report->tiltedCurves;
    }
    state.turns.curveCant = cant;
    // The cant goes back first so that the radius ends on top; a curve read without a cant leaves
    // with one.
    args.pushInt(cant);
    args.pushInt(radius);
}

void handleAdhesion(RandomizerState& state, FieldStack& args) {
    int value = 0;
    switch (state.options.adhesionMode) {
        case RandomAdhesion:
            value = state.drawRandom(AdhesionChoices) + LowestAdhesion;
            break;
        case GoodAdhesion:
            value = HighestAdhesion;
            break;
        case PoorAdhesion:
            value = LowestAdhesion;
            break;
        default:
            return;  // no effect: the command stays as read
    }
    // Popped only once the mode is known, so the default case leaves the value in place.
    args.popView();
    args.pushInt(value);
    if (state.report) state.report->adhesion.add(value);
}

}  // namespace zendrik
