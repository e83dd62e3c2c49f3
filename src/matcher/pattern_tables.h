// The two tables of route-command patterns, CsvPatterns for the comma-separated dialect and
// RwPatterns for the sectioned dialect. The index of an entry is its CommandCode; the two tables
// are parallel, so both dialects give the same codes for the same commands.
//
// Each entry is a zero-padded byte string of at most 31 pattern elements (lower-case letters
// and punctuation match themselves; the other element bytes are named below). An empty entry
// never matches. The pattern matcher is the only reader of the notation.
#pragma once

#include "model/command_codes.h"

namespace zendrik {

// Which of the two tables a command is matched against: RwPatterns (the sectioned dialect, also
// used for the template substitutions) or CsvPatterns (the comma-separated dialect).
enum class DialectTable { Rw, Csv };

inline constexpr int PatternEntrySize = 32;
inline constexpr int PatternMaxLength = PatternEntrySize - 1;

// Elements of the notation besides plain bytes.
namespace pattern_element {
// Zero or more of space, tab, CR, LF, NUL; consumed, never captured.
inline constexpr unsigned char Blanks = 0xA3;
// One of space, tab, CR, LF, NUL, end, "@", ")".
inline constexpr unsigned char Separator = 0xA7;
// One of space, tab, CR, LF, NUL, end, ",".
inline constexpr unsigned char BlankOrComma = '!';
// One of space, tab, CR, LF, NUL, end.
inline constexpr unsigned char Blank = '&';
// One of ",", CR, LF, NUL, end.
inline constexpr unsigned char CommaOrLineEnd = ',';
// One of CR, LF, NUL, end.
inline constexpr unsigned char LineEnd = '%';
// ")" or "@".
inline constexpr unsigned char CloseBracket = ')';
// A number: digits, "-" and "."; captured.
inline constexpr unsigned char Number = '+';
// Free text up to the next element or the line end; captured.
inline constexpr unsigned char FreeText = '*';
// "1" to "9": the separators the next free text must take before it may stop.
inline constexpr unsigned char FirstCount = '1';
inline constexpr unsigned char LastCount = '9';
}  // namespace pattern_element

using PatternTable = char[CommandCodeCount][PatternEntrySize];

extern const PatternTable CsvPatterns;
extern const PatternTable RwPatterns;

}  // namespace zendrik
