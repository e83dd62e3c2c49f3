#include "shell/track_check.h"

#include <cstddef>

#include "listing/command_listing.h"
#include "listing/listing_line_cursor.h"
#include "model/command_codes.h"
#include "platform/files.h"

namespace zendrik {

namespace {

// How much of the listing file is read first.
constexpr std::size_t TrackCheckFirstBytes = std::size_t{1} << 20;

bool laysTrack(int code) {
    return code == TrackPositionCode || code == RailStartCode || code == RailCode ||
           code == RailEndCode;
}

}  // namespace

bool listingHasTrack(std::string_view listingText) {
    ListingLineCursor lines(listingText);
    std::string_view line;
    while (lines.next(line))
        if (laysTrack(listingCode(line.front()))) return true;
    return false;
}

std::string noTrackWarning(std::string_view routePath) {
    return "The route produced no track: " + std::string(routePath) + " (no position or rail line)";
}

std::string trackWarningOf(const std::string& listingPath, std::string_view routePath) {
    // A listing that lays track has a position line near its start: a first piece of the file
    // answers for every real route, and only a listing without one is read whole.
    std::string listing;
    if (!readFileStart(listingPath, TrackCheckFirstBytes, listing) || listingHasTrack(listing))
        return {};
    if (listing.size() == TrackCheckFirstBytes &&
        (!readWholeFile(listingPath, listing) || listingHasTrack(listing)))
        return {};
    return noTrackWarning(routePath);
}

}  // namespace zendrik
