// What the shell adds to a run's report and the track plan of a run: the action, the route, the
// options in force and, for a chart run (which has no randomizer), the path switches the layout
// pass found in qel.tmp. makeTrackPlan runs the reader and the randomizer's decisions (writing
// no temporary route) and draws the plan from qel.tmp and those decisions.
#pragma once

#include <string>

#include "model/run_report.h"
#include "plan/track_plan.h"
#include "platform/user_interface.h"
#include "shell/run_sequence.h"

namespace zendrik {

struct AppContext;

// The report's name of an action: "process", "chart" or "start".
const char* actionName(StartAction action);

// Fills the report's fields that the shell knows (everything but the seed, which the caller
// records when it seeds, and the randomizer's decisions).
void describeRun(const AppContext& context, std::string_view action, RunReport& report);

// For a chart run: the path switches of qel.tmp. False when it cannot be read.
[[nodiscard]] bool addSwitchesFound(const AppContext& context, RunReport& report);

// Reads the selected route (qel.tmp is written), makes this run's decisions as "Process only"
// would (a custom signal system's texts are loaded; no temporary route is written) and draws
// the plan. The report receives the decisions. False when the route or the listing cannot be
// read (reported).
[[nodiscard]] bool makeTrackPlan(AppContext& context, ProgressSink* progress, RunReport& report,
                                 TrackPlan& plan);

// Reads the selected route and draws the route as written, or with the decisions of `report`
// when it is the report of a run on this route: what the desktop program's Track plan button
// shows.
[[nodiscard]] bool makeRoutePlan(AppContext& context, ProgressSink* progress,
                                 const RunReport* report, TrackPlan& plan);

}  // namespace zendrik
