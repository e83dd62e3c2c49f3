#include "randomizer/listing_lookahead.h"

#include <string>
#include <string_view>
#include <utility>

#include "model/command_codes.h"

namespace zendrik {

void CodesAhead::gather() {
    if (gathered_) return;
    gathered_ = true;
    for (int i = listing_.position(); i < listing_.lineCount(); ++i) {
        const int code = listing_.code(i);
        if (code == TrackPositionCode) break;
        if (code >= 0 && code < CommandCodeCount) codes_.set(static_cast<std::size_t>(code));
    }
}

bool CodesAhead::hasRailCommand() {
    return has(RailStartCode) || has(RailCode) || has(RailEndCode) || has(RailTypeCode);
}

// The rail lines are read field by field: most name another rail and are left after one field.
int scanRailAhead(RandomizerState& state, int rail, RailSlot& slot, bool allCommands) {
    ListingLines& listing = state.listing;
    int result = -1;
    for (int i = listing.position(); i < listing.lineCount(); ++i) {
        const int code = listing.code(i);
        if (code == TrackPositionCode) break;
        if (code < RailStartCode || code > RailTypeCode) continue;
        ListingFields fields(listing.line(i));
        std::string_view field;
        if (!fields.next(field) || fieldInt(field, -1) != rail) continue;
        const bool hasValue = fields.next(field);
        if (!hasValue && code != RailEndCode) continue;
        if (code == RailTypeCode) {
            slot.railType = fieldInt(field, slot.railType);
        } else {
            if (hasValue) slot.x = fieldFloat(field, slot.x);
            if (fields.next(field)) slot.y = fieldFloat(field, slot.y);
            if (fields.next(field)) slot.railType = fieldInt(field, slot.railType);
        }
        result = code;
        if (!allCommands && code != RailTypeCode) break;
    }
    return result;
}

bool findCommandAhead(RandomizerState& state, int code, FieldStack& output, bool remove,
                      int firstValue) {
    ListingLines& listing = state.listing;
    FieldStack& args = state.lookaheadArgs;
    FieldStack& collected = state.lookaheadValues;
    collected.clear();
    bool found = false;
    for (int i = listing.position(); i < listing.lineCount(); ++i) {
        const int lineCode = listing.code(i);
        if (lineCode == TrackPositionCode) break;
        if (lineCode != code) continue;
        args.loadFields(listing.line(i));
        const bool matches =
            firstValue == AnyFirstValue ||
            (!args.empty() && (args.top().empty() ? 0 : textToInt(args.top())) == firstValue);
        if (matches && (!remove || !found)) {
            found = true;
            std::swap(collected, args);
        }
        if (found && !remove) break;
        if (remove) listing.removeLine(i);
    }
    // The first value has to end on top of output.
    collected.reverse();
    while (!collected.empty()) output.pushText(collected.popView());
    args.clear();
    return found;
}

bool findCommandAhead(RandomizerState& state, int code, TokenStack& output, bool remove,
                      int firstValue) {
    FieldStack found;
    const bool result = findCommandAhead(state, code, found, remove, firstValue);
    found.giveTokens(output);
    return result;
}

}  // namespace zendrik
