// The template stage, run on .kvt templates: conditions, repeat sections, definitions, dropped
// declarations and computed text. The same expansion turns a signal system's short snippets into
// route text; they see the definitions the route's template made.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/text_buffer.h"
#include "platform/user_interface.h"
#include "preprocessor/command_table.h"

namespace zendrik {

struct TemplateEnvironment;

// Repeat sections open at once.
inline constexpr int MaxOpenRepeatSections = 8;
// A loop that never breaks is given up after this many jumps back to a repeat start in one
// expansion, or once the sections open at once have read this many characters again before the
// outermost of them is left (a loop that writes nothing over a long body would otherwise run for
// hours). Fuzzing builds run many times slower, so they allow less.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int MaxRepeatJumps = 10000;
inline constexpr long long MaxRepeatedCharacters = 32768;
#else
inline constexpr int MaxRepeatJumps = 1000000;
inline constexpr long long MaxRepeatedCharacters = 256LL << 20;
#endif

// How an expansion ended: at the end of its input (or at a failing command, which was reported),
// or given up at one of the bounds above on a loop that never breaks (also reported).
enum class ExpansionEnd { Finished, GivenUpAtBound };

// Clears the named tables and replaces text with its expansion, ready for reading from its start.
// When given, storage (memory a stage before gave up) takes the expanded text if it has the room
// the output is given, and goes before the expansion starts if not; afterwards storage receives
// the storage of the text the stage read (its memory already in use), for the caller's next
// buffer.
ExpansionEnd runTemplateStage(TemplateEnvironment& env, TextBuffer& text, ProgressSink* progress,
                              std::string* storage = nullptr);
// Appends the expansion of the whole input to the output; the named tables are kept. Used on
// whole templates and on the short snippets of a signal system (with no progress sink). A repeat
// section does not jump back once the output has grown by more than maxGrowth.
ExpansionEnd expandTemplate(TemplateEnvironment& env, TextBuffer& input, TextBuffer& output,
                            ProgressSink* progress, std::size_t maxGrowth = MaxExpandedTextLength);

}  // namespace zendrik
