// TrackPlan: the picture of a route as a plan seen from above, built from the command listing
// (qel.tmp) and, when a run made them, from that run's decisions (RunReport). Distance along
// the route runs to the right, lateral offsets downwards (the right-hand side of the track
// below rail 0). Every coordinate is a whole number, so the drawn picture is the same on every
// platform. The SVG text of a plan is plan_svg.h; the desktop program draws the same model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/run_report.h"

namespace zendrik {

// One pixel per metre along the route; lateral offsets are drawn this many times larger, so
// that tracks a few metres apart stand clearly apart.
inline constexpr int PlanMetresPerPixel = 1;
inline constexpr int PlanLateralPixelsPerMetre = 10;
// Lateral offsets beyond this many metres are drawn at this distance: the picture's height
// stays bounded whatever the route says.
inline constexpr int PlanMaxLateralMetres = 60;
// At most this many station labels and this many signal labels are written per kilometre; the
// others are drawn as marks without a label, and the plan says how many were left out.
inline constexpr int PlanStationLabelsPerKm = 6;
inline constexpr int PlanSignalLabelsPerKm = 6;
// A label is cut to this many bytes (at a character boundary).
inline constexpr std::size_t PlanMaxLabelBytes = 40;

// A point of a rail: track position (metres) and lateral offset (centimetres).
struct PlanPoint {
    int position = 0;
    int offset = 0;
    friend bool operator==(const PlanPoint&, const PlanPoint&) = default;
};

// One stretch of a rail from where it starts to where it ends. Points where the offset does not
// change are merged away: a rail running straight for kilometres has two points.
struct PlanRail {
    int rail = 0;
    std::vector<PlanPoint> points;
};

// A place where a rail joins another on a path back to rail 0 (the layout pass's PathSwitch
// annotations with two different rails). taken: this run's path went from fromRail to toRail
// here.
struct PlanSwitch {
    int position = 0;
    int fromRail = 0;
    int toRail = 0;
    int offset = 0;
    bool taken = false;
};

// The path this run took: rail `rail` of the route from `from` to `to`, along these points.
struct PlanPathSpan {
    int rail = 0;
    std::vector<PlanPoint> points;
};

struct PlanStation {
    int position = 0;
    std::string name;
    std::string arrival;  // as this run wrote them, or as the route has them
    std::string departure;
    bool labelled = true;
};

struct PlanSignal {
    int position = 0;
    int offset = 0;
    int aspects = 0;         // the signal's first value: its kind
    bool shortForm = false;  // the short command form (code 63)
    std::string label;
    bool labelled = true;
};

// A mark at a place: a preceding train (value: its offset from the timetable in seconds), a
// static train, a turnout (value 1 for a left-hand turn, else 0).
struct PlanMark {
    int position = 0;
    int offset = 0;
    int value = 0;
};

struct TrackPlan {
    std::string title;
    int startPosition = 0;
    int endPosition = 0;
    bool hasRun = false;          // drawn with a run's decisions
    std::vector<PlanRail> rails;  // rail 0 first
    std::vector<PlanSwitch> switches;
    std::vector<PlanPathSpan> takenPath;
    std::vector<PlanStation> stations;
    std::vector<PlanSignal> signalMarks;
    std::vector<PlanMark> precedingTrains;
    std::vector<PlanMark> staticTrains;
    std::vector<PlanMark> turnouts;
    int labelsLeftOut = 0;
};

// Builds the plan of a command listing; with a report, the path, the station times, the
// preceding trains and the turnouts of that run are drawn too. A listing without position lines
// gives a plan of length 0.
TrackPlan buildTrackPlan(std::string_view listing, const RunReport* report, std::string_view title);

// The places where a rail leaves or rejoins another on a path back to rail 0, in listing order.
std::vector<PathSwitchPoint> findPathSwitches(std::string_view listing);

// Picture coordinates of a plan: x of a track position, y of a lateral offset (centimetres),
// the picture's size, and the bands the labels stand in.
struct PlanGeometry {
    int start = 0;
    int width = 0;
    int height = 0;
    int railCentre = 0;   // y of rail 0
    int stationBand = 0;  // y of the station names
    int kmBand = 0;       // y of the km labels
    int noteBand = 0;     // y of the note under the tracks
    int x(int position) const;
    int y(int offset) const;
};
PlanGeometry planGeometry(const TrackPlan& plan);

}  // namespace zendrik
