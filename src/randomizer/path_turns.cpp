#include "randomizer/path_turns.h"

#include <string>

#include "randomizer/command_codes.h"
#include "randomizer/route_writer.h"

namespace zendrik {

void handleMarker(RandomizerState& state) {
    if (state.options.pathChancePercent <= 0) return;
    std::string file;
    state.lineArgs.popText(file);
    const int distance = state.lineArgs.popInt(0);
    state.deferredMarkers.pushText(file);
    pushDecimal(state.deferredMarkers, state.currentPosition);
    pushDecimal(state.deferredMarkers, distance);
    state.writeThisLine = false;
}

// Until path turns are built, the path is never bent.
void writeBlockGeometry(RandomizerState&) {}

void writeRemainingMarkers(RandomizerState& state) {
    TokenStack& markers = state.deferredMarkers;
    TokenStack& args = state.commandArgs;
    markers.reverse();
    std::string file;
    while (!markers.empty()) {
        markers.popText(file);
        const int position = markers.popInt(0);
        const int distance = markers.popInt(0);
        args.clear();
        pushDecimal(args, position);
        writeRouteCommand(state.outputBuffer, command_code::Position, args);
        args.clear();
        pushDecimal(args, distance);
        args.pushText(file);
        writeRouteCommand(state.outputBuffer, command_code::Marker, args);
    }
}

}  // namespace zendrik
