// writeTechChart: draws the command listing qel.tmp as the HTML track chart chart.html in the
// working directory.
#pragma once

#include "platform/user_interface.h"

namespace zendrik {

struct AppContext;

// True when chart.html was written; a listing that cannot be read or a chart that cannot be
// written is reported and gives false.
bool writeTechChart(AppContext& context, ProgressSink* progress);

}  // namespace zendrik
