// Zendrik's one rule for turning a command typed as text (the simulator launcher, such as
// `mono --debug`) into an argument vector, the same on every system and never handed to a shell:
// - blanks (spaces and tabs) separate words, and any number of them counts as one;
// - a double quote opens a quoted part that runs to the next double quote; inside it blanks
//   belong to the word, and the quotes themselves are dropped; a quoted part may sit inside a
//   word (a"b c"d is the word ab cd), and "" alone is an empty word;
// - nothing else is special: backslashes, single quotes, $ and the like stay as they are, so a
//   Windows folder needs no doubling. A word cannot hold a double quote.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zendrik {

// The words of the text; nothing when a double quote is left open.
std::optional<std::vector<std::string>> splitCommandWords(std::string_view text);

}  // namespace zendrik
