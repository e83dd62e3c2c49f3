// The include and macro stage, run on every route text: removes notes blocks, inserts included
// files, records and expands macros, and expands the route dialect's $Rnd and $Sub.
#pragma once

#include "foundation/text_buffer.h"
#include "platform/user_interface.h"

namespace zendrik {

struct AppContext;

// Replaces text with the output of the last pass. True when every pass finished without error.
bool expandIncludesAndMacros(AppContext& context, TextBuffer& text, ProgressSink* progress);

}  // namespace zendrik
