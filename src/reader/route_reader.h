// readRoute: turns a route file of any kind into the command listing qel.tmp in the working
// directory.
#pragma once

#include <string>

#include "foundation/text_buffer.h"
#include "model/settings.h"
#include "platform/user_interface.h"

namespace zendrik {

struct AppContext;

// False when the route file cannot be loaded or qel.tmp cannot be written.
bool readRoute(AppContext& context, const std::string& routePath, ProgressSink* progress);

// The walk of readRoute over an expanded route text: every command recognised becomes a line of
// the returned raw listing (before the track layout pass). The kind decides the preamble of the
// sectioned dialect and whether a comma ends a comment.
TextBuffer listRouteCommands(TextBuffer& routeText, RouteKind kind, ProgressSink* progress);

}  // namespace zendrik
