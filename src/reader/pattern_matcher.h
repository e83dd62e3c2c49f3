// matchCommand: decides whether the route text at the character just read is one of the commands
// of a range of a pattern table, and collects the command's arguments.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/text_buffer.h"

namespace zendrik {

// The matcher's result when no entry matched.
inline constexpr int NoMatch = -3;
// The argument string never holds more than this many characters.
inline constexpr std::size_t ArgumentMaxLength = 32767;

// The caller has just read the character at which matching begins. On a match returns the entry
// index with the position one before where the attempt stopped reading; on NoMatch the position
// is as on entry. Entries first..last (inclusive) of CsvPatterns or RwPatterns are tried.
int matchCommand(TextBuffer& text, bool useCsvTable, std::string& arguments, int first, int last);

// The same results as matchCommand, reached by trying every entry of the range instead of only
// those that can start at the current character. Kept to check that index.
int matchCommandTryingEveryEntry(TextBuffer& text, bool useCsvTable, std::string& arguments,
                                 int first, int last);

}  // namespace zendrik
