// The include and macro stage, run on every route text: removes notes blocks, inserts included
// files, records and expands macros, and expands the route dialect's $Rnd and $Sub. It repeats
// in further passes while a pass inserted a file or recorded a macro, at most MaxIncludePasses.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/text_buffer.h"
#include "platform/user_interface.h"
#include "preprocessor/command_table.h"

namespace zendrik {

struct TemplateEnvironment;

// Passes after which text that still asks for another pass is given up as nesting too deeply.
inline constexpr int MaxIncludePasses = 100;
// Substitution slots of $Sub, numbered 0 to 31, live for one pass.
inline constexpr int SubstitutionSlotCount = 32;

// Replaces text with the output of the last pass, ready for reading from its start. True when
// every pass finished without error; on an error the text ends where the failing pass stopped.
// An insertion that takes the text past maxTextLength stops the stage as nesting too deeply.
// When given, consumed receives the storage of the text the last pass read (its memory already
// in use), for the caller's next buffer.
[[nodiscard]] bool expandIncludesAndMacros(TemplateEnvironment& env, TextBuffer& text,
                                           ProgressSink* progress,
                                           std::size_t maxTextLength = MaxExpandedTextLength,
                                           std::string* consumed = nullptr);

}  // namespace zendrik
