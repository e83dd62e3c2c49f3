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
// Characters that the repeat sections open at once may read again by jumping back to their
// starts before the outermost of them is left; past this the loop is given up as endless. A whole
// route of the original buffer's size, so legitimate repetition has room and a runaway loop ends
// in a fraction of a second. Fuzzing builds run many times slower, so they allow less.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr long long MaxRepeatedCharacters = 32768;
#else
inline constexpr long long MaxRepeatedCharacters = StandardCapacity;
#endif

// Clears the named tables and replaces text with its expansion, ready for reading from its start.
void runTemplateStage(AppContext& context, TextBuffer& text, ProgressSink* progress);
// Appends the expansion of the whole input to the output; the named tables are kept. Used on
// whole templates and on the short snippets of a signal system (with no progress sink).
void expandTemplate(AppContext& context, TextBuffer& input, TextBuffer& output,
                    ProgressSink* progress);

}  // namespace zendrik
