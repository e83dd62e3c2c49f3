// The SVG text of a track plan (plan.svg): a viewBox so that any browser scales it, km marks,
// the rails, the path switches (the ones this run took highlighted) and the path taken, the
// stations with names and times, the signals with their kind, preceding trains, static trains
// and turnout markers. Elements carry classes, ids and data- attributes (position, rails) so
// that a reader can find them. Only whole numbers are written: the bytes are the same on every
// platform.
#pragma once

#include <string>
#include <string_view>

#include "plan/track_plan.h"

namespace zendrik {

std::string trackPlanSvg(const TrackPlan& plan);

// Appends route text as XML character data or attribute text: markup characters escaped,
// control characters (which XML cannot hold) dropped, and bytes that are no UTF-8 taken as
// Latin-1 characters.
void appendXmlText(std::string& out, std::string_view text);

}  // namespace zendrik
