// randomizeRoute: walks the command listing qel.tmp, applies the starting options and writes the
// temporary route file at outputCsvPath in the comma-separated dialect.
#pragma once

#include "platform/user_interface.h"

namespace zendrik {

struct AppContext;
struct RandomizerState;
struct RunReport;

// True when the temporary route file was written; a listing that cannot be read or a route that
// cannot be written is reported and gives false. With a report, the run's decisions are
// recorded in it as they are made; the route written is the same.
bool randomizeRoute(AppContext& context, ProgressSink* progress, RunReport* report = nullptr);
// Makes the same decisions as randomizeRoute (the same draws, in the same order) and records
// them, without writing the temporary route: what the track plan of a run is drawn from. False
// when the listing cannot be read (reported).
bool decideRoute(AppContext& context, ProgressSink* progress, RunReport& report);
// The walk itself: every line of the state's listing through its handler into outputBuffer, then
// the closing commands. randomizeRoute runs it between loading the listing and saving the route.
void randomizeListing(RandomizerState& state, ProgressSink* progress);

}  // namespace zendrik
