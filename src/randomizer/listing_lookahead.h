// Lookahead over the listing from the line after the one being handled up to the next position
// line: the rail commands still to come in this position's group, and the first command of a
// code (optionally removing every line of that code). The cursor of the listing never moves.
#pragma once

#include <bitset>
#include <cstddef>

#include "foundation/token_stack.h"
#include "listing/listing_lines.h"
#include "model/command_codes.h"
#include "randomizer/randomizer_state.h"

namespace zendrik {

// The first-value filter of findCommandAhead that accepts every line.
inline constexpr int AnyFirstValue = -1;

// The command codes of the lines from the cursor up to the next position line, gathered by one
// pass when first asked. A lookahead for a code that none of those lines has finds nothing and
// changes nothing, so a handler that looks ahead for several codes asks this first instead of
// reading the lines once per code. Removing lines only takes codes away, so the answers stay
// right while the lookaheads remove lines; the cursor must not move in between.
class CodesAhead {
  public:
    explicit CodesAhead(const ListingLines& listing) : listing_(listing) {}

    bool has(int code) {
        if (!gathered_) gather();
        return code >= 0 && code < CommandCodeCount && codes_[static_cast<std::size_t>(code)];
    }
    // Whether a line for scanRailAhead (a railstart, rail, railend or rail type) is among them.
    bool hasRailCommand() {
        if (!gathered_) gather();
        return codes_[RailStartCode] || codes_[RailCode] || codes_[RailEndCode] ||
               codes_[RailTypeCode];
    }

  private:
    // The one pass, when first asked.
    void gather();

    const ListingLines& listing_;
    std::bitset<CommandCodeCount> codes_;
    bool gathered_ = false;
};

// Applies the rail commands (codes 52 to 55) for `rail` to `slot`: all of them, or only up to the
// first one that is not a rail type. Returns the code of the last one applied, or -1. With
// railTypeSeen, notes there whether the lines read held a rail type of any rail (with
// allCommands, whether CodesAhead would find one).
int scanRailAhead(RandomizerState& state, int rail, RailSlot& slot, bool allCommands,
                  bool* railTypeSeen = nullptr);

// Looks for a line of `code` whose first value equals firstValue (AnyFirstValue: any line) and
// puts its values on top of output, first value on top. With remove, every line of the code up
// to the next position line is removed from the listing, matching or not, and the values of the
// first match are returned.
bool findCommandAhead(RandomizerState& state, int code, FieldStack& output, bool remove,
                      int firstValue);
bool findCommandAhead(RandomizerState& state, int code, TokenStack& output, bool remove,
                      int firstValue);

}  // namespace zendrik
