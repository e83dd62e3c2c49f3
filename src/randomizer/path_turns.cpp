#include "randomizer/path_turns.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/command_codes.h"
#include "randomizer/listing_lookahead.h"
#include "randomizer/route_writer.h"

namespace zendrik {

namespace {

// The turnout marker images, named as the simulator finds them relative to the route folder.
constexpr std::string_view TurnoutAheadLeft = "QEL\\objs\\turnout3.gif";
constexpr std::string_view TurnoutAheadRight = "QEL\\objs\\turnout4.gif";
constexpr std::string_view TurnoutLeft = "QEL\\objs\\turnout.gif";
constexpr std::string_view TurnoutRight = "QEL\\objs\\turnout2.gif";
// The announcing marker stands this far ahead of the turnout; both are shown for as long.
constexpr int TurnoutMarkerDistance = 800;
// A held-back marker read less than this before a turnout would be shown with its markers.
constexpr int MarkerClearance = 1600;
// Turns smaller than this are no turnout worth announcing.
constexpr float NoticeableTurn = 0.01f;
// Half a block: a change of curve at a boundary bends half a block on each side.
constexpr double HalfBlock = BlockLength / 2.0;

void writePosition(RandomizerState& state, int position) {
    writeIntCommand(state.outputBuffer, TrackPositionCode, {position});
}

void writeMarker(RandomizerState& state, std::string_view file, int distance) {
    writeRouteCommand(state.outputBuffer, MarkerCode, {file, distance});
}

void writeCurve(RandomizerState& state, int radius, int cant) {
    writeIntCommand(state.outputBuffer, CurveCode, {radius, cant});
}

void writeTurn(RandomizerState& state, float turn) {
    writeFloatCommand(state.outputBuffer, TurnCode, turn);
}

// The direction change of half a block on each side of a boundary in a curve of this radius.
float addHalfBlockOfCurve(float turn, int radius) {
    const double r = radius;
    return static_cast<float>(turn + HalfBlock / (r * std::cos(HalfBlock / r)));
}

// The direction change of a whole block of a running curve of this radius.
float addBlockOfCurve(float turn, int radius) {
    const double angle = BlockLength / static_cast<double>(radius);
    return static_cast<float>(turn + std::sin(angle) / std::cos(angle));
}

// The held-back markers come back at their own positions, except those too close before the
// turnout at `position`; then the turnout is announced 800 m ahead (when the track reaches that
// far back) and marked at the position itself.
void writeTurnoutMarkers(RandomizerState& state, float turn) {
    const int position = state.currentPosition;
    TokenStack& markers = state.turns.deferredMarkers;
    markers.reverse();
    std::string file;
    bool wroteBack = false;
    while (!markers.empty()) {
        markers.popText(file);
        const int markerPosition = markers.popInt(0);
        const int distance = markers.popInt(0);
        if (static_cast<std::int64_t>(markerPosition) >
            static_cast<std::int64_t>(position) - MarkerClearance)
            continue;
        writePosition(state, markerPosition);
        writeMarker(state, file, distance);
        wroteBack = true;
    }
    const bool left = turn < 0.0f;
    if (state.report) state.report->turnouts.push_back({position, left});
    if (static_cast<std::int64_t>(position) - TurnoutMarkerDistance > 0) {
        writePosition(state, position - TurnoutMarkerDistance);
        writeMarker(state, left ? TurnoutAheadLeft : TurnoutAheadRight, TurnoutMarkerDistance);
        writePosition(state, position);
    } else if (wroteBack) {
        // A marker written back at a negative position: the rest belongs to this position.
        writePosition(state, position);
    }
    writeMarker(state, left ? TurnoutLeft : TurnoutRight, TurnoutMarkerDistance);
}

}  // namespace

void handleMarker(RandomizerState& state, FieldStack& args) {
    if (state.options.pathChancePercent <= 0) return;
    const std::string_view file = args.popView();
    const int distance = args.popInt(0);
    state.turns.deferredMarkers.pushText(file);
    pushDecimal(state.turns.deferredMarkers, state.currentPosition);
    pushDecimal(state.turns.deferredMarkers, distance);
    state.writeThisLine = false;
}

namespace {

// A block-turn lookahead reads at most this many lines before it asks the index instead; the
// index is built once this has happened LongScansBeforeIndex times.
constexpr int PlainScanLines = 512;
constexpr int LongScansBeforeIndex = 4;

bool isRailOffsetCode(int code) {
    return code >= RailStartCode && code <= RailEndCode;
}

// The offset a rail command gives, with the lookahead's default.
float railOffset(RandomizerState& state, int line, float current) {
    LeadingValues& values = state.leadingValues.of(state.listing, line);
    return values.has(1) ? values.secondOr(current) : current;
}

// The lookahead by the index, with the same result as reading the lines: the old rail's first
// offset comes before the first boundary at or beyond the next one (where the next block's
// lookahead begins), the new rail's first offset after it and before the first boundary beyond
// the next one (where the reading stops).
float blockTurnByIndex(RandomizerState& state, int boundary, int fromRail, float fromX, int toRail,
                       float toX) {
    BlockTurnIndex& index = state.turns.blockTurnIndex;
    index.update(state.listing);
    const int from = state.listing.position();
    const int end = state.listing.lineCount();
    const std::int64_t nextBoundary = static_cast<std::int64_t>(boundary) + BlockLength;
    const int nextBlock = index.firstBoundaryAtLeast(from, nextBoundary).value_or(end);
    const int stop = index.firstBoundaryAtLeast(from, nextBoundary + 1).value_or(end);
    float xFrom = fromX;
    float xTo = toX;
    if (const auto line = index.firstRailLine(fromRail, from, nextBlock)) {
        xFrom = railOffset(state, *line, xFrom);
        if (fromRail == toRail) xTo = xFrom;
    }
    if (nextBlock < end) {
        if (const auto line = index.firstRailLine(toRail, nextBlock + 1, stop))
            xTo = railOffset(state, *line, xTo);
    }
    return (xTo - xFrom) / static_cast<float>(BlockLength);
}

bool isIndexedRail(int rail) {
    return rail >= 0 && rail < RailCount;
}

}  // namespace

float computeBlockTurn(RandomizerState& state, int boundary, int fromRail, float fromX, int toRail,
                       float toX) {
    ListingLines& listing = state.listing;
    const bool indexable = isIndexedRail(fromRail) && isIndexedRail(toRail);
    if (indexable && state.turns.blockTurnIndex.built())
        return blockTurnByIndex(state, boundary, fromRail, fromX, toRail, toX);
    // 0: looking for the old rail's offset in this block; 1: found; 2: in the next block, looking
    // for the new rail's offset; 3: found, nothing can change any more.
    int stage = 0;
    float xFrom = fromX;
    float xTo = toX;
    // Positions are ints; the boundary after this one may lie beyond the int range.
    int position = boundary;
    const std::int64_t nextBoundary = static_cast<std::int64_t>(boundary) + BlockLength;
    const int first = listing.position();
    const int end = listing.lineCount();
    const std::string_view codes = listing.codeBytes();
    // Where a long lookahead turns to the index (never for rails it does not hold).
    const int indexFrom = indexable ? first + PlainScanLines : -1;
    for (int i = first; i < end && stage < 3; ++i) {
        if (i == indexFrom) {
            // A long way to the next boundary: once that has happened a few times, the index
            // answers from now on.
            if (++state.turns.longBlockTurnScans >= LongScansBeforeIndex) {
                state.turns.blockTurnIndex.build(listing);
                return blockTurnByIndex(state, boundary, fromRail, fromX, toRail, toX);
            }
        }
        if (stage == 1) {
            // The old rail's offset is found and the new one's is looked for only in the next
            // block: until then only position lines count. The jump stops where the index may
            // take over.
            const int limit = indexFrom > i ? indexFrom : end;
            const std::size_t next =
                codes.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(limit - i))
                    .find(listingCodeByte(TrackPositionCode));
            if (next == std::string_view::npos) {
                i = limit - 1;
                continue;
            }
            i += static_cast<int>(next);
        }
        const int code = listingCode(codes[static_cast<std::size_t>(i)]);
        if (code != TrackPositionCode && !isRailOffsetCode(code)) continue;
        LeadingValues& values = state.leadingValues.of(listing, i);
        if (code == TrackPositionCode) {
            if (values.has(0)) position = values.firstOr(position);
            if (position % BlockLength != 0) continue;
            if (position >= nextBoundary && stage <= 1) stage = 2;
            if (position > nextBoundary) break;
            continue;
        }
        if (!values.has(0)) continue;
        const int rail = values.firstOr(0);
        if ((rail != fromRail && rail != toRail) || !values.has(1)) continue;
        if (stage == 0 && rail == fromRail) {
            xFrom = values.secondOr(xFrom);
            if (fromRail == toRail) xTo = xFrom;
            stage = 1;
        } else if (stage == 2 && rail == toRail) {
            xTo = values.secondOr(xTo);
            stage = 3;
        }
    }
    return (xTo - xFrom) / static_cast<float>(BlockLength);
}

void writeBlockGeometry(RandomizerState& state) {
    if (!isBlockBoundary(state.currentPosition)) return;
    const bool sidePath = state.paths.pathRail != 0 || state.paths.previousPathRail != 0;
    if (!sidePath) {
        // Off the side paths the slopes stay as they are: unless a turn is written or ended
        // below, nothing is read ahead and nothing written.
        const float change = state.turns.turnSlope - state.turns.lastTurnSlope;
        const bool turning =
            change != 0.0f || (state.turns.turnSlope != 0.0f && state.turns.turnActive);
        const bool backInLine = state.turns.turnSlope == 0.0f && state.turns.turnActive;
        if (!turning && !backInLine) return;
    }
    FieldStack& found = state.foundValues;
    found.clear();
    // Most groups have none of the commands looked for below: one pass tells.
    CodesAhead ahead(state.listing);
    if (sidePath) {
        const int from = state.paths.previousPathRail;
        const int to = state.paths.pathRail;
        state.turns.turnSlope = computeBlockTurn(
            state, state.currentPosition, from, state.paths.slots[static_cast<std::size_t>(from)].x,
            to, state.paths.slots[static_cast<std::size_t>(to)].x);
        // The scan reads every line up to the next position line, as CodesAhead would: it
        // tells whether a rail type is among them, and the codes are gathered only when a turn
        // asks for them.
        bool railTypeAhead = false;
        scanRailAhead(state, to, state.paths.slots[static_cast<std::size_t>(to)], true,
                      &railTypeAhead);
        if (railTypeAhead && findCommandAhead(state, RailTypeCode, found, false, 0) &&
            found.count() == 2) {
            found.popInt(0);
            state.paths.slots[0].railType = found.popInt(state.paths.slots[0].railType);
        }
        found.clear();
    }
    const float change = state.turns.turnSlope - state.turns.lastTurnSlope;
    if (change != 0.0f || (state.turns.turnSlope != 0.0f && state.turns.turnActive)) {
        float turn = change;
        // The route's own turns and curves at this position are folded into the turn.
        if (ahead.has(TurnCode) && findCommandAhead(state, TurnCode, found, true, AnyFirstValue) &&
            found.count() == 1)
            turn = turn + found.popFloat(0.0f);
        found.clear();
        if (ahead.has(CurveCode) &&
            findCommandAhead(state, CurveCode, found, true, AnyFirstValue)) {
            if (!found.empty()) {
                const int radius = found.popInt(0);
                if (state.turns.curveRadius != 0)
                    turn = addHalfBlockOfCurve(turn, state.turns.curveRadius);
                if (radius != 0) turn = addHalfBlockOfCurve(turn, radius);
                state.turns.curveRadius = radius;
                if (!found.empty()) state.turns.curveCant = found.popInt(state.turns.curveCant);
            }
        } else if (state.turns.curveRadius != 0) {
            turn = addBlockOfCurve(turn, state.turns.curveRadius);
        }
        found.clear();
        if (turn != 0.0f) writeTurn(state, turn);
        if (std::fabs(turn) >= NoticeableTurn && state.paths.switchedThisBlock)
            writeTurnoutMarkers(state, turn);
        if (state.turns.turnSlope != 0.0f) {
            // The curve is carried by the turns while the path is sloped.
            writeCurve(state, 0, 0);
            state.turns.turnActive = true;
        }
        state.turns.lastTurnSlope = state.turns.turnSlope;
    } else if (state.turns.turnSlope == 0.0f && state.turns.turnActive) {
        // Back in line: the running curve is restored unless the route sets a new one here.
        if (!ahead.has(CurveCode) ||
            !findCommandAhead(state, CurveCode, found, false, AnyFirstValue))
            writeCurve(state, state.turns.curveRadius, state.turns.curveCant);
        found.clear();
        state.turns.turnActive = false;
    }
}

void writeRemainingMarkers(RandomizerState& state) {
    TokenStack& markers = state.turns.deferredMarkers;
    markers.reverse();
    std::string file;
    while (!markers.empty()) {
        markers.popText(file);
        const int position = markers.popInt(0);
        const int distance = markers.popInt(0);
        writePosition(state, position);
        writeMarker(state, file, distance);
    }
}

}  // namespace zendrik
