// The words that name the values of the starting options on a command line: the choices of the
// Starting options dialog (signallingEffect=strong beside its control number 656) and the flags
// (on, off, yes, no, 1, 0). qel10.cfg keeps the numbers; the words are for people.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zendrik {

struct OptionWord {
    std::string_view word;
    int value;
};

// A starting option whose values have words. A choice also takes the number of each of its
// values; a flag takes exactly its words (1 and 0 among them).
struct WordedOption {
    std::string_view field;
    std::span<const OptionWord> words;
    bool isFlag;
};

// Every worded option, choices first, in the order of the options record.
std::span<const WordedOption> wordedOptions();
// The worded option of that field name, or none.
const WordedOption* findWordedOption(std::string_view field);
// The value a text names: a word in any letter case or, for a choice, one of its numbers.
std::optional<int> optionValueOf(const WordedOption& option, std::string_view text);
// What the option takes, as an error message shows it: "none, light, medium or strong (or 650,
// 651, 652 or 656)"; for a flag "on, off, yes, no, 1 or 0".
std::string validOptionValues(const WordedOption& option);
// The lines --help shows: one per choice with its words and numbers, then one for the flags.
std::string optionWordsHelp();

}  // namespace zendrik
