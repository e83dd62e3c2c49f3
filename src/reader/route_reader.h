// readRoute: turns a route file of any kind into the command listing qel.tmp in the working
// directory.
#pragma once

#include <string>

#include "platform/user_interface.h"

namespace zendrik {

struct AppContext;

// False when the route file cannot be loaded or qel.tmp cannot be written.
bool readRoute(AppContext& context, const std::string& routePath, ProgressSink* progress);

}  // namespace zendrik
