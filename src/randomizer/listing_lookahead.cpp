/*
 * Walks the line codes from the listing's cursor and stops at the next position line or the end of
 * the listing. Rail scans take their numbers from the shared leading-value cache and write them
 * into a slot, while command searches cut each candidate line into scratch stacks kept in the
 * state. Removal changes the listing itself, so later lookaheads no longer find those lines.
 */
#include "randomizer/listing_lookahead.h"

#include <string>
#include <string_view>
#include <utility>

#include "model/command_codes.h"

namespace zendrik {

void CodesAhead::gather() {
    gathered_ = true;
    const int end = listing_.lineCount();
    const std::string_view codes = listing_.codeBytes();
    for (int i = listing_.position(); i < end; ++i) {
        const int code = listingCode(codes[static_cast<std::size_t>(i)]);
        if (code == TrackPositionCode) break;
        // bitset::set throws on an index out of range, so codes outside the table are skipped.
        if (code >= 0 && code < CommandCodeCount) codes_.set(static_cast<std::size_t>(code));
    }
}

int scanRailAhead(RandomizerState& state, int rail, RailSlot& slot, bool allCommands,
                  bool* railTypeSeen) {
    const ListingLines& listing = state.listing;
    int result = -1;
    const int end = listing.lineCount();
    const std::string_view codes = listing.codeBytes();
    for (int i = listing.position(); i < end; ++i) {
        const int code = listingCode(codes[static_cast<std::size_t>(i)]);
        if (code == TrackPositionCode) break;
        if (code < RailStartCode || code > RailTypeCode) continue;
        if (code == RailTypeCode && railTypeSeen != nullptr) *railTypeSeen = true;
        LeadingValues& values = state.leadingValues.of(listing, i);
        // An empty first field reads as -1 here, so it matches no rail from 0 up.
        if (!values.has(0) || values.firstOr(-1) != rail) continue;
        const bool hasValue = values.has(1);
        // A railend needs no offset: with the rail alone it still counts as applied and leaves the
        // slot unchanged.
        if (!hasValue && code != RailEndCode) continue;
        if (code == RailTypeCode) {
            slot.railType = values.secondIntOr(slot.railType);
        } else {
            if (hasValue) slot.x = values.secondOr(slot.x);
            if (values.has(2)) slot.y = values.thirdOr(slot.y);
            if (values.has(3)) slot.railType = values.fourthOr(slot.railType);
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
    const int end = listing.lineCount();
    for (int i = listing.position(); i < end; ++i) {
        const int lineCode = listing.code(i);
        if (lineCode == TrackPositionCode) break;
        if (lineCode != code) continue;
        args.loadFields(listing.line(i));
        // An empty first value counts as 0, so it matches a firstValue of 0.
        const bool matches =
            firstValue == AnyFirstValue ||
            (!args.empty() && (args.top().empty() ? 0 : textToInt(args.top())) == firstValue);
        // With remove, the loop runs on after the first match, so later matches must not replace
        // its values.
        if (matches && (!remove || !found)) {
            found = true;
            std::swap(collected, args);
        }
        if (found && !remove) break;
        // Removal only changes the line's code, so i and end stay right.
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
