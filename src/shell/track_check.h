// Whether a command listing lays any track: a route that produced no position line and no rail
// command gives the simulator nothing to run on. The desktop program and the command line warn
// with the same words.
#pragma once

#include <string>
#include <string_view>

namespace zendrik {

// True when the listing holds a track position line or a rail command.
bool listingHasTrack(std::string_view listingText);
// "The route produced no track: PATH (no position or rail line)".
std::string noTrackWarning(std::string_view routePath);
// The warning of the listing file at listingPath for the route, or the empty text when the
// listing lays track (or cannot be read: its reader reports that).
std::string trackWarningOf(const std::string& listingPath, std::string_view routePath);

}  // namespace zendrik
