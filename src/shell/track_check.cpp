#include "shell/track_check.h"

#include "listing/command_listing.h"
#include "listing/listing_lines.h"
#include "model/command_codes.h"
#include "platform/files.h"

namespace zendrik {

namespace {

bool laysTrack(int code) {
    return code == TrackPositionCode || code == RailStartCode || code == RailCode ||
           code == RailEndCode;
}

}  // namespace

bool listingHasTrack(std::string_view listingText) {
    const ListingLines lines{std::string(listingText)};
    for (int i = 0; i < lines.lineCount(); ++i)
        if (laysTrack(lines.code(i))) return true;
    return false;
}

std::string noTrackWarning(std::string_view routePath) {
    return "The route produced no track: " + std::string(routePath) + " (no position or rail line)";
}

std::string trackWarningOf(const std::string& listingPath, std::string_view routePath) {
    std::string listing;
    if (!readWholeFile(listingPath, listing) || listingHasTrack(listing)) return {};
    return noTrackWarning(routePath);
}

}  // namespace zendrik
