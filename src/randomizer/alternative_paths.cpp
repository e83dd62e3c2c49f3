#include "randomizer/alternative_paths.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/string_helpers.h"
#include "model/command_codes.h"
#include "model/train_words.h"
#include "randomizer/listing_lookahead.h"
#include "randomizer/route_writer.h"

namespace zendrik {

namespace {

// The chance of a move is given in percent.
constexpr int PercentBound = 100;
// A free object this close (metres, laterally) to the new path stands on it.
constexpr float StaticTrainReach = 1.0f;

bool isModelledRail(int rail) {
    return rail >= 0 && rail < RailCount;
}

bool isFreeObjectIndex(int index) {
    return index >= 0 && index < FreeObjectIndexCount;
}

RailSlot& slotOf(RandomizerState& state, int rail) {
    return state.paths.slots[static_cast<std::size_t>(rail)];
}

// Whether a railstart, rail or railend of the rail was handled in this block.
bool seenThisBlock(const RandomizerState& state, int rail) {
    return state.paths.seenThisBlock[static_cast<std::size_t>(rail)];
}

void markSeenThisBlock(RandomizerState& state, int rail) {
    state.paths.seenThisBlock[static_cast<std::size_t>(rail)] = true;
}

// The output rail of a rail of the route as read: rail 0 and the path rail change places.
int mapRail(const RandomizerState& state, int rail) {
    if (rail == 0) return state.paths.pathRail;
    if (rail == state.paths.pathRail) return 0;
    return rail;
}

bool isSidePathInvolved(const RandomizerState& state) {
    return state.paths.pathRail != 0 || state.paths.previousPathRail != 0;
}

bool beginsWithDigit(std::string_view text) {
    return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

// Writes the wall, dike and pole that the route has at `source` for the output rail `rail`, or
// ends them there when the route has none.
void restateSideStructures(RandomizerState& state, int source, int rail) {
    const RailSlot slot = slotOf(state, source);
    if (slot.wall2 != -1)
        writeIntCommand(state.outputBuffer, WallCode, {rail, slot.wall1, slot.wall2});
    else
        writeIntCommand(state.outputBuffer, WallEndCode, {rail});
    if (slot.dike2 != -1)
        writeIntCommand(state.outputBuffer, DikeCode, {rail, slot.dike1, slot.dike2});
    else
        writeIntCommand(state.outputBuffer, DikeEndCode, {rail});
    if (slot.pole4 != -1)
        writeIntCommand(state.outputBuffer, PoleCode,
                        {rail, slot.pole1, slot.pole2, slot.pole3, slot.pole4});
    else
        writeIntCommand(state.outputBuffer, PoleEndCode, {rail});
}

}  // namespace

void handleFreeObjectDefinition(RandomizerState& state, FieldStack& args) {
    const int index = args.popInt(0);
    const bool flaggable = isFreeObjectIndex(index);
    std::vector<std::string> names;
    while (!args.empty()) {
        std::string& name = names.emplace_back(args.popView());
        for (char& c : name) c = lowerAscii(c);
        if (flaggable && namesTrain(name))
            state.paths.staticTrainFlags.set(static_cast<std::size_t>(index));
    }
    // The index on top, then the names in their order.
    args.clear();
    for (auto it = names.rbegin(); it != names.rend(); ++it) args.pushText(*it);
    args.pushDecimal(index);
}

namespace {

// handleRailCommand with the line's reading.
void handleReadRailCommand(RandomizerState& state, std::string_view line, int code,
                           LeadingValues* read) {
    const int rail = read->has(0) ? read->firstOr(0) : 0;
    if (!isModelledRail(rail)) {
        // The rail as "%d" prints it, the other fields as read.
        ListingFields rest(line);
        std::string_view railField;
        (void)rest.next(railField);
        if (state.writeThisLine) writeRailCommand(state.outputBuffer, code, rail, rest);
        return;
    }
    RailSlot& slot = slotOf(state, rail);
    float x = slot.x;
    float y = slot.y;
    int type = slot.railType;
    if (read->has(1)) x = read->secondOr(x);
    if (read->has(2)) y = read->thirdOr(y);
    if (read->has(3)) type = read->fourthOr(type);
    if (rail == state.paths.pathRail) {
        // The route's path rail is output rail 0's place: this output rail stands for the
        // route's rail 0, seen from the path rail.
        type = state.paths.slots[0].railType;
        x = -x;
    } else {
        slot.x = x;
        slot.y = y;
        slot.railType = type;
        x = x - slotOf(state, state.paths.pathRail).x;
    }
    state.paths.activeRails[static_cast<std::size_t>(rail)] = code != RailEndCode;
    markSeenThisBlock(state, rail);
    // A switch in this block has already written the rails it exchanged.
    if (rail == state.paths.pathRail || rail == state.paths.previousPathRail)
        state.writeThisLine = !state.paths.switchedThisBlock;
    if (state.writeThisLine)
        writeRailCommand(state.outputBuffer, code, rail, x, y, type, read->fieldsAfterLeading());
}

// A line the lookaheads kept no reading of, read here.
[[gnu::noinline]] void handleUnreadRailCommand(RandomizerState& state, std::string_view line,
                                               int code) {
    LeadingValues reading;
    reading.reset(line);
    handleReadRailCommand(state, line, code, &reading);
}

}  // namespace

void handleRailCommand(RandomizerState& state, std::string_view line, int code,
                       LeadingValues* read) {
    // The lookaheads' reading cuts the line's fields as the stack would hold them and reads each
    // value as popInt and popFloat would; without one, the line is read here the same way.
    if (read == nullptr) {
        handleUnreadRailCommand(state, line, code);
        return;
    }
    handleReadRailCommand(state, line, code, read);
}

void handleRailType(RandomizerState& state, FieldStack& args) {
    const int rail = args.popInt(0);
    if (!isModelledRail(rail)) {
        args.pushDecimal(rail);
        return;
    }
    RailSlot& slot = slotOf(state, rail);
    slot.railType = args.popInt(0);
    args.pushDecimal(slot.railType);
    args.pushDecimal(rail);
    // On a side path the rail refresh restates the types of the rails that matter.
    if (isSidePathInvolved(state) && (!seenThisBlock(state, rail) || rail == state.paths.pathRail ||
                                      rail == state.paths.previousPathRail))
        state.writeThisLine = false;
}

void handleFormOrCrack(RandomizerState& state, FieldStack& args) {
    const int first = mapRail(state, args.popInt(0));
    // The second value, the empty text when there is none, stays on the stack unless it is a
    // rail that changes; the first goes on top of it, and the two change places when the
    // second rail's number is the smaller. A side letter or a sign keeps the first rail first.
    if (args.empty()) args.pushText({});
    const std::string_view second = args.top();
    if (!beginsWithDigit(second)) {
        args.pushDecimal(first);
        return;
    }
    int secondRail = textToInt(second);
    if (secondRail == 0 || secondRail == state.paths.pathRail) {
        secondRail = secondRail == 0 ? state.paths.pathRail : 0;
        args.popView();
        args.pushDecimal(secondRail);
    }
    args.pushDecimal(first);
    if (first > secondRail) args.swapTop();
}

void handleFormOrCrackLine(RandomizerState& state, std::string_view line, int code) {
    // The values as handleFormOrCrack pops them: the second the empty text when there is none.
    ListingFields fields(line);
    std::string_view field;
    const int first = mapRail(state, fields.next(field) ? fieldInt(field, 0) : 0);
    std::string_view second;
    if (!fields.next(second)) second = {};
    if (!state.writeThisLine) return;
    if (!beginsWithDigit(second)) {
        writeRailPairCommand(state.outputBuffer, code, first, second, fields);
        return;
    }
    // fieldInt reads a text that is not empty as textToInt does, a digit inline.
    int secondRail = fieldInt(second, 0);
    RouteValue secondValue = second;
    if (secondRail == 0 || secondRail == state.paths.pathRail) {
        secondRail = secondRail == 0 ? state.paths.pathRail : 0;
        secondValue = secondRail;
    }
    if (first > secondRail)
        writeRailPairCommand(state.outputBuffer, code, secondValue, first, fields);
    else
        writeRailPairCommand(state.outputBuffer, code, first, secondValue, fields);
}

void handleSideStructure(RandomizerState& state, FieldStack& args, int code) {
    const int rail = args.popInt(0);
    if (!isModelledRail(rail)) {
        args.pushDecimal(rail);
        return;
    }
    RailSlot& slot = slotOf(state, rail);
    switch (code) {
        case PoleCode:
            slot.pole1 = args.popInt(0);
            slot.pole2 = args.popInt(0);
            slot.pole3 = args.popInt(50);
            slot.pole4 = args.popInt(0);
            args.pushDecimal(slot.pole4);
            args.pushDecimal(slot.pole3);
            args.pushDecimal(slot.pole2);
            args.pushDecimal(slot.pole1);
            break;
        case PoleEndCode:
            slot.pole4 = -1;
            break;
        case WallCode:
            slot.wall1 = args.popInt(0);
            slot.wall2 = args.popInt(0);
            args.pushDecimal(slot.wall2);
            args.pushDecimal(slot.wall1);
            break;
        case WallEndCode:
            slot.wall2 = -1;
            break;
        case DikeCode:
            slot.dike1 = args.popInt(0);
            slot.dike2 = args.popInt(0);
            args.pushDecimal(slot.dike2);
            args.pushDecimal(slot.dike1);
            break;
        case DikeEndCode:
            slot.dike2 = -1;
            break;
        default:
            break;
    }
    args.pushDecimal(mapRail(state, rail));
}

void handleFreeObject(RandomizerState& state, FieldStack& args) {
    int rail = args.popInt(0);
    if (state.paths.pathRail != 0) {
        const int object = args.popInt(0);
        if (isFreeObjectIndex(object) &&
            state.paths.staticTrainFlags.test(static_cast<std::size_t>(object)) &&
            isModelledRail(rail)) {
            float x = args.popFloat(0.0f);
            const float y = args.popFloat(0.0f);
            const float distance =
                std::fabs(slotOf(state, rail).x + x - slotOf(state, state.paths.pathRail).x);
            if (distance < StaticTrainReach && y == 0.0f) {
                x = distance;
                if (state.options.alternativePathMode == RelocateStaticTrains) {
                    // Undoes the rail map: the train stays with the rail it was read with.
                    if (rail == 0)
                        rail = state.paths.pathRail;
                    else if (rail == state.paths.pathRail)
                        rail = 0;
                } else if (state.options.alternativePathMode == RemoveStaticTrains) {
                    state.writeThisLine = false;
                }
            }
            args.pushDecimal(0);
            args.pushFloat(x);
        }
        args.pushDecimal(object);
    }
    args.pushDecimal(mapRail(state, rail));
}

bool handleFreeObjectLine(RandomizerState& state, std::string_view line) {
    // The rail and the object as handleFreeObject pops them.
    ListingFields fields(line);
    std::string_view field;
    const int rail = fields.next(field) ? fieldInt(field, 0) : 0;
    const int object = fields.next(field) ? fieldInt(field, 0) : 0;
    if (isFreeObjectIndex(object) &&
        state.paths.staticTrainFlags.test(static_cast<std::size_t>(object)) && isModelledRail(rail))
        return false;
    if (state.writeThisLine)
        writeFreeObjectCommand(state.outputBuffer, mapRail(state, rail), object, fields);
    return true;
}

void handleDoppler(RandomizerState& state, FieldStack& args) {
    std::string sound;
    args.popText(sound);
    const float x = args.popFloat(0.0f) - state.paths.slots[0].x;
    float y = args.empty() ? 0.0f : args.popFloat(0.0f);
    y = y - state.paths.slots[0].y;
    args.pushFloat(y);
    args.pushFloat(x);
    args.pushText(sound);
}

void insertBlockBoundary(RandomizerState& state) {
    if (!isSidePathInvolved(state)) return;
    // Positions may be anywhere in the int range: the gap and the boundary are computed wide.
    const std::int64_t current = state.currentPosition;
    const std::int64_t previous = state.previousPosition;
    if (current - previous <= BlockLength) return;
    state.pendingPosition = state.currentPosition;
    const std::int64_t boundary = state.paths.pathRail != 0
                                      ? ((current - 1) / BlockLength) * BlockLength
                                      : ((previous + BlockLength) / BlockLength) * BlockLength;
    // The boundary lies between the two positions (or between a negative one and 0): an int.
    state.currentPosition = static_cast<int>(boundary);
    state.listing.rewindToLineStart();
}

void refreshRails(RandomizerState& state) {
    const RailSlot& path = slotOf(state, state.paths.pathRail);
    // Rail 0, the path rail and the rails seen in this block are left out.
    const auto leftOut = static_cast<unsigned>(state.paths.seenThisBlock.to_ulong()) |
                         1u << state.paths.pathRail | 1u;
    // The active rails left, in rising order.
    for (auto rails = static_cast<unsigned>(state.paths.activeRails.to_ulong()) & ~leftOut;
         rails != 0; rails &= rails - 1) {
        const int rail = std::countr_zero(rails);
        const RailSlot& slot = slotOf(state, rail);
        writeRailCommand(state.outputBuffer, RailCode, rail, slot.x - path.x, slot.y - path.y,
                         slot.railType);
    }
    writeIntCommand(state.outputBuffer, RailTypeCode, {0, path.railType});
    if (!seenThisBlock(state, state.paths.pathRail))
        writeIntCommand(state.outputBuffer, RailTypeCode,
                        {state.paths.pathRail, state.paths.slots[0].railType});
}

void decidePath(RandomizerState& state) {
    if (state.paths.candidateRails.empty() || state.pendingPosition != -1) return;
    const int oldRail = state.paths.pathRail;
    bool stayPossible = false;
    std::vector<int>& candidates = state.candidateScratch;
    candidates.clear();
    // The latest annotation's rail first.
    while (!state.paths.candidateRails.empty()) {
        const int rail = state.paths.candidateRails.back();
        state.paths.candidateRails.pop_back();
        if (rail == state.paths.pathRail || !isModelledRail(rail))
            stayPossible = true;
        else
            candidates.push_back(rail);
    }
    state.paths.previousPathRail = state.paths.pathRail;
    if (!candidates.empty())
        state.paths.pathRail = candidates[static_cast<std::size_t>(
            state.drawRandom(static_cast<int>(candidates.size())))];
    if (state.drawRandom(PercentBound) + 1 > state.options.pathChancePercent && stayPossible)
        state.paths.pathRail = oldRail;
    if (state.report && (!candidates.empty() || state.paths.pathRail != oldRail)) {
        RailSet offered = 0;
        for (const int rail : candidates) offered |= static_cast<RailSet>(1u << rail);
        state.report->decisions.push_back(
            {state.currentPosition, oldRail, state.paths.pathRail, offered, stayPossible});
    }

    scanRailAhead(state, oldRail, slotOf(state, oldRail), false);
    const int newRail = state.paths.pathRail;
    if (newRail != 0 && newRail != oldRail) {
        // Output rail k, until now the route's rail k, ends; it starts again as the route's
        // rail 0, seen from rail k.
        RailSlot& side = slotOf(state, newRail);
        scanRailAhead(state, newRail, side, false);
        const RailSlot& old = slotOf(state, oldRail);
        writeRailCommand(state.outputBuffer, RailEndCode, newRail, side.x - old.x, side.y - old.y);
        scanRailAhead(state, 0, state.paths.slots[0], true);
        scanRailAhead(state, newRail, side, true);
        writeRailCommand(state.outputBuffer, RailStartCode, newRail, -side.x, -side.y,
                         state.paths.slots[0].railType);
        markSeenThisBlock(state, newRail);
    }
    if (oldRail != 0 && oldRail != newRail) {
        // Output rail P, which stood for the route's rail 0, ends; the route's rail P goes on
        // under its own number unless it ends here too.
        RailSlot& left = slotOf(state, oldRail);
        writeRailCommand(state.outputBuffer, RailEndCode, oldRail, -left.x, -left.y);
        if (scanRailAhead(state, oldRail, left, true) == RailEndCode) {
            state.paths.activeRails.reset(static_cast<std::size_t>(oldRail));
        } else {
            const RailSlot& path = slotOf(state, newRail);
            writeRailCommand(state.outputBuffer, RailStartCode, oldRail, left.x - path.x,
                             left.y - path.y, left.railType);
        }
        markSeenThisBlock(state, oldRail);
    }
    if (newRail != oldRail) {
        state.paths.switchedThisBlock = true;
        restateSideStructures(state, 0, newRail);
        restateSideStructures(state, newRail, 0);
        if (oldRail != 0) restateSideStructures(state, oldRail, oldRail);
    }
}

}  // namespace zendrik
