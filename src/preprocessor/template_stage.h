// The template stage, run on .kvt templates: conditions, repeat sections, definitions, dropped
// declarations and computed text. The same expansion turns a signal system's short snippets into
// route text; they see the definitions the route's template made.
#pragma once

#include "foundation/text_buffer.h"
#include "platform/user_interface.h"

namespace zendrik {

struct AppContext;

// Repeat sections open at once.
inline constexpr int MaxOpenRepeatSections = 8;
// Jumps back to a repeat start in one expansion after which a loop is given up.
inline constexpr int MaxRepeatJumps = 1000000;

// Clears the named tables and replaces text with its expansion, ready for reading from its start.
void runTemplateStage(AppContext& context, TextBuffer& text, ProgressSink* progress);
// Appends the expansion of the whole input to the output; the named tables are kept. Used on
// whole templates and on the short snippets of a signal system (with no progress sink).
void expandTemplate(AppContext& context, TextBuffer& input, TextBuffer& output,
                    ProgressSink* progress);

}  // namespace zendrik
