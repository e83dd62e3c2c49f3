// RandomizerState: everything one run of the randomizer knows while it walks the command listing.
// The driver creates one per run; the option handlers read and change it, pop the line's values
// from the line's values, push the values to be written and write extra commands into
// outputBuffer.
#pragma once

#include <array>
#include <bitset>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_buffer.h"
#include "foundation/token_stack.h"
#include "listing/field_stack.h"
#include "listing/listing_lines.h"
#include "model/rails.h"
#include "model/run_report.h"
#include "model/settings.h"
#include "randomizer/block_turn_index.h"
#include "randomizer/custom_signal_template.h"
#include "randomizer/leading_value_cache.h"
#include "randomizer/randomizer.h"
#include "randomizer/route_text.h"

namespace zendrik {

// Free-object indices 0..65535 can be marked as static trains.
inline constexpr int FreeObjectIndexCount = 65536;
// Track is handled in blocks of this many metres; a block boundary is a multiple of it.
inline constexpr int BlockLength = 25;

// What is known of one rail of the route as read.
struct RailSlot {
    float x = 0.0f;  // lateral offset from the latest rail command
    float y = 0.0f;  // height offset, likewise
    int railType = 0;
    int wall2 = -1;  // -1: no wall
    int wall1 = 0;
    int dike2 = -1;  // -1: no dike
    int dike1 = 0;
    int pole4 = -1;  // -1: no pole
    int pole2 = 0;
    int pole1 = 0;
    int pole3 = 0;
};

// The written route is a little longer than its listing; reserving that much up front saves
// growing a large route's text several times over.
constexpr int outputReservation(int listingLength) {
    return listingLength < StandardCapacity / 2 ? StandardCapacity : listingLength * 2;
}

// Pushes the integer as "%d" would print it, without going through printf: position lines and
// other integers are pushed once per line on large routes.
inline void pushDecimal(TokenStack& stack, int value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    stack.pushText(std::string_view(text, static_cast<std::size_t>(end - text)));
}

constexpr bool isBlockBoundary(int position) {
    return position % BlockLength == 0;
}

// What the alternative-path handlers keep across lines: the rail the train follows, the switches
// offered, the rails' positions and which free objects are trains.
struct AlternativePathState {
    int pathRail = 0;                 // rail of the route as read that the train follows; 0 main
    int previousPathRail = 0;         // path rail at the block start, or before the latest switch
    bool switchedThisBlock = false;   // a path switch was written since the block began
    std::vector<int> candidateRails;  // rails the path may switch to (PathSwitch annotations)
    std::array<RailSlot, RailCount> slots{};
    // The rails with a railstart, rail or railend handled in this block: one set for all, which
    // every block boundary clears at once.
    std::bitset<RailCount> seenThisBlock;
    // The rails a railstart or rail made active and no railend has ended since: one set, so that
    // the rail refresh goes through these alone.
    std::bitset<RailCount> activeRails;
    // Per free-object index: its file name names a train.
    std::bitset<FreeObjectIndexCount> staticTrainFlags;
};

// What the path turns and turnout markers keep across lines.
struct PathTurnState {
    TokenStack deferredMarkers;  // held-back markers: file name, position, distance
    // Built once block-turn lookaheads have run long several times (path_turns.h).
    BlockTurnIndex blockTurnIndex;
    int longBlockTurnScans = 0;
    float turnSlope = 0.0f;      // lateral slope of the path in this block
    float lastTurnSlope = 0.0f;  // ... and in the previous block
    bool turnActive = false;     // curves are being replaced by turns
    int curveRadius = 0;         // of the latest curve command
    int curveCant = 0;
};

// The timetable as the station handlers and the preceding trains read it.
struct StationState {
    // The latest StationTiming annotation.
    int stationStartPosition = 0;
    int stationStartTime = 0;
    int nextStationPosition = 0;
    int stationRunningTime = 0;
    // The first time of day adjusted in this run; -1 until then.
    int firstTimetableTime = -1;
};

// What the signalling handlers keep across lines.
struct SignallingState {
    // Distance from the latest SignalSpacing annotation.
    int lastSignalSpacing = 0;
    // The custom signal system's templates, as cut for the signals and relays written with them.
    CustomSignalTemplate signalTemplate;
    CustomSignalTemplate relayTemplate;
};

struct RandomizerState {
    RandomizerState(const RandomizerInput& input, ListingLines listingLines)
        : options(input.options),
          signalSystem(input.signalSystem),
          templates(input.templates),
          report(input.report),
          listing(std::move(listingLines)),
          outputBuffer(outputReservation(listing.byteLength())) {}

    // The next result of the program's generator modulo bound (bound > 0).
    int drawRandom(int bound) { return templates.random.choose(bound); }

    const StartOptions& options;
    const SignalSystemDefinition& signalSystem;
    TemplateEnvironment& templates;
    RunReport* report;  // where decisions are recorded; none when nobody asked

    // The listing being walked; lookahead reads ahead in it and returns to where it started.
    ListingLines listing;
    // The route text being built.
    RouteText outputBuffer;
    // The values of the line being handled, first value on top, as the driver hands them to the
    // handlers.
    FieldStack lineFields;
    // Whether the line is written after its handler ran; true at the start of each line.
    bool writeThisLine = true;
    // For commands a handler builds and writes itself; clear it before use.
    FieldStack commandArgs;
    // Scratch of the lookahead helpers (listing_lookahead.h) and of the block geometry.
    FieldStack lookaheadArgs;
    FieldStack lookaheadValues;
    FieldStack foundValues;
    // The values of the position and rail lines the lookaheads read, parsed once.
    LeadingValueCache leadingValues;
    // Scratch of the path decision.
    std::vector<int> candidateScratch;

    int currentPosition = 0;   // metres, from the latest position line
    int previousPosition = 0;  // the position line before it
    int pendingPosition = -1;  // held back while an inserted block boundary is written; -1 none

    AlternativePathState paths;
    PathTurnState turns;
    StationState stations;
    SignallingState signalling;
};

}  // namespace zendrik
