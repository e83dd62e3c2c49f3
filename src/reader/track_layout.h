// analyseTrackLayout: the pass that turns the raw command listing into the one saved as qel.tmp.
// A first reading gathers what needs a look ahead (signal spacing, station timings, the places
// where a train can leave the main rail 0 and come back to it); a second copies the listing,
// writing sections only where they change, dropping comments, developer ids and repeated
// positions, and putting the gathered facts in annotation lines where they are needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_buffer.h"
#include "model/rails.h"
#include "platform/user_interface.h"

namespace zendrik {

/// Replaces listing by the analysed listing (in writing mode). With showRouteErrors set, a
/// position that goes backwards is reported through ui as "Wrong distance order".
void analyseTrackLayout(TextBuffer& listing, bool showRouteErrors, UserInterface& ui,
                        ProgressSink* progress);

// At a position a train can go from fromRail to toRail; toRail -1 records that fromRail ended
// there. The connections of one analysed position are followed by its rail ends. The rails
// (0..15, or -1) take a byte each, so that a connection takes eight: a long route records
// millions of them. Without default values, so that room made for connections ahead is left as
// it is until written; a connection made without values ({} or a vector's new elements) is 0
// on rail 0 to rail 0.
struct RailConnection {
    int position;
    std::int8_t fromRail;
    std::int8_t toRail;
};

// Keeps, in recorded order, the connections that lie on a path leaving rail 0 at the first
// analysed position and coming back to rail 0, at the start of the span's own storage, and
// returns how many it keeps. Connections naming rails outside 0..15 are never on a path.
std::size_t keepReturningPaths(std::span<RailConnection> connections);
// The same on a vector, cut to the connections kept.
void keepReturningPaths(std::vector<RailConnection>& connections);

// The text by which the switch table is ordered: "%d, %02d -> %02d\r\n" of (position,
// fromRail, toRail).
std::string switchText(const RailConnection& connection);
// Orders switch texts: the shorter first, texts of one length by their bytes. Negative, zero or
// positive like strcmp.
int compareSwitchText(std::string_view a, std::string_view b);
// The order of compareSwitchText on the texts of two connections between rails 0..15, found
// without writing the texts.
int compareSwitchEntries(const RailConnection& a, const RailConnection& b);
// A number that orders connections between rails 0..15 as compareSwitchEntries does.
std::uint64_t switchOrderKey(const RailConnection& entry);

// An H.MMSS time value of a station as seconds of the day.
int timeValueToSeconds(float value);

}  // namespace zendrik
