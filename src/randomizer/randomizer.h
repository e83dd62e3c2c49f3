// randomizeRoute: walks the command listing qel.tmp, applies the starting options and writes the
// temporary route file at outputCsvPath in the comma-separated dialect.
#pragma once

#include "platform/user_interface.h"

namespace zendrik {

struct AppContext;

// True when the temporary route file was written; a listing that cannot be read or a route that
// cannot be written is reported and gives false.
bool randomizeRoute(AppContext& context, ProgressSink* progress);

}  // namespace zendrik
