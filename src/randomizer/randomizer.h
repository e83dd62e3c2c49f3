// randomizeRoute: walks the command listing qel.tmp, applies the starting options and writes the
// temporary route file at outputCsvPath in the comma-separated dialect.
#pragma once

#include "platform/user_interface.h"

namespace zendrik {

struct AppContext;
struct RandomizerState;

// True when the temporary route file was written; a listing that cannot be read or a route that
// cannot be written is reported and gives false.
bool randomizeRoute(AppContext& context, ProgressSink* progress);
// The walk itself: every line of the state's listing through its handler into outputBuffer, then
// the closing commands. randomizeRoute runs it between loading the listing and saving the route.
void randomizeListing(RandomizerState& state, ProgressSink* progress);

}  // namespace zendrik
