// Alternative paths: the path decision at PathSwitch annotations, the renumbering of rail-bound
// commands around the rail the train follows, the restating of rails and side structures at a
// switch, and static trains on the new path. The lookahead over the listing that these use is
// in listing_lookahead.h.
#pragma once

#include <string_view>

#include "randomizer/randomizer_state.h"

namespace zendrik {

// The handlers take the line's values from args and leave there the values to be written.
// Code 49: free-object definition.
void handleFreeObjectDefinition(RandomizerState& state, FieldStack& args);
// Codes 52, 53, 54: rail start, rail, rail end, read from the listing line and written into
// the route when it is kept. `read` is the lookaheads' reading of the same line when they kept
// one: the values it parsed already are taken from it.
void handleRailCommand(RandomizerState& state, std::string_view line, int code,
                       LeadingValues* read = nullptr);
// Code 55: rail type.
void handleRailType(RandomizerState& state, FieldStack& args);
// Codes 70 and 80: form, crack.
void handleFormOrCrack(RandomizerState& state, FieldStack& args);
// The same read from the line and written, as handleFormOrCrack and the writer give it.
void handleFormOrCrackLine(RandomizerState& state, std::string_view line, int code);
// Codes 71 to 76: pole, pole end, wall, wall end, dike, dike end.
void handleSideStructure(RandomizerState& state, FieldStack& args, int code);
// Code 81: free object.
void handleFreeObject(RandomizerState& state, FieldStack& args);
// Code 81 on a side path, read from its line: a free object that is no static train on a
// modelled rail is written with its rail renumbered, as handleFreeObject and the writer give
// it, and true returned; for any other nothing is done and false returned (handleFreeObject
// takes it).
bool handleFreeObjectLine(RandomizerState& state, std::string_view line);
// Code 84: doppler.
void handleDoppler(RandomizerState& state, FieldStack& args);

// Inside the position handler, after currentPosition was set: may hold the position back in
// pendingPosition, set currentPosition to a block boundary and rewind the listing to the line.
void insertBlockBoundary(RandomizerState& state);
// After a position line whose previous position was a block boundary while a side rail is
// involved: restates the rails of the block that ended.
void refreshRails(RandomizerState& state);
// After any line but an annotation while candidateRails is not empty and no position is
// pending: decides whether the path moves, and writes the switch.
void decidePath(RandomizerState& state);

}  // namespace zendrik
