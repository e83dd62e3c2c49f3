// The commands that define named values, words, random sets and macros. Each is called with the
// stage's input positioned just after the command name, reads its arguments and returns true on
// success; a failure has shown its message (the name as detail line) and reads no further.
#pragma once

#include "foundation/text_buffer.h"

namespace zendrik {

struct TemplateEnvironment;

// A random set's entry list may end with this word, which is then no entry.
inline constexpr std::string_view RandomSetListEnd = "endlisting";
// Size of a word's text field: at most 31 characters.
inline constexpr int WordTextMaxSize = 32;

// "setvalue<" name, number.
bool defineValue(TemplateEnvironment& env, TextBuffer& text);
// "setword<" name, text.
bool defineWord(TemplateEnvironment& env, TextBuffer& text);
// "definerndset<" name, entry, entry, ...
bool defineRandomSet(TemplateEnvironment& env, TextBuffer& text);
// "definemacro<" name, then the body up to "#endmacro<>".
bool defineMacro(TemplateEnvironment& env, TextBuffer& text);

}  // namespace zendrik
