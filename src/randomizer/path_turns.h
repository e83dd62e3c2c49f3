// Path turns and turnout markers: while the path follows a side rail, rail 0 is bent block by
// block with turn commands; the route's markers are held back while paths are possible and
// written again away from the turnouts.
#pragma once

#include "randomizer/randomizer_state.h"

namespace zendrik {

// Code 77: marker; held back in deferredMarkers while pathChancePercent is above 0.
void handleMarker(RandomizerState& state, FieldStack& args);
// The lateral slope of the path over the block that starts at `boundary`: from the old rail's
// offset given at this boundary (fromX when none is given) to the new rail's offset given at
// the next boundary (toX when none is given), read ahead in the listing.
float computeBlockTurn(RandomizerState& state, int boundary, int fromRail, float fromX, int toRail,
                       float toX);
// After a position line at a block boundary (currentPosition a multiple of BlockLength): the
// turn over the next block, curves folded into it, and turnout markers at a switch.
void writeBlockGeometry(RandomizerState& state);
// Whether writeBlockGeometry has anything to do at this boundary: on a side path it reads ahead;
// off them only a turn still changing, held or just ended writes something. Most boundaries of
// a route have none of these, and are told so without the call.
inline bool blockGeometryWanted(const RandomizerState& state) {
    if (!isBlockBoundary(state.currentPosition)) return false;
    if (state.paths.pathRail != 0 || state.paths.previousPathRail != 0) return true;
    // A turn changing or held (turning), or one just ended (back in line), as the writer asks.
    const PathTurnState& turns = state.turns;
    return turns.turnSlope - turns.lastTurnSlope != 0.0f || turns.turnActive;
}
// End of the listing: every marker still held back, at its own position.
void writeRemainingMarkers(RandomizerState& state);

}  // namespace zendrik
