// The template stage, run on .kvt templates: conditions, repeat sections, definitions and
// computed text.
#pragma once

#include "foundation/text_buffer.h"
#include "platform/user_interface.h"

namespace zendrik {

struct AppContext;

// Clears the named tables and replaces text with its expansion.
void runTemplateStage(AppContext& context, TextBuffer& text, ProgressSink* progress);
// Appends the expansion of the whole input to the output; the named tables are kept. Used on
// whole templates and on the short snippets of a signal system (with no progress sink).
void expandTemplate(AppContext& context, TextBuffer& input, TextBuffer& output,
                    ProgressSink* progress);

}  // namespace zendrik
