/*
 * Turns the texts a user gives for starting options into their numeric values, and the tables
 * behind them back into messages and help. Parsing, error text and help all read one constant
 * array, in which each field name points to its table of words, so an entry added there reaches
 * all of them. A caller first finds the option by field name, then hands it to the parser or the
 * message builder. The tables have static storage, so the returned pointers and spans stay valid
 * for the whole run.
 */
#include "shell/option_words.h"

#include <array>
#include <charconv>

#include "foundation/string_helpers.h"
#include "model/settings.h"

namespace zendrik {

namespace {

constexpr OptionWord SignallingWords[] = {
    {"none", NoSignallingEffect},
    {"light", LightEffect},
    {"medium", MediumEffect},
    {"strong", StrongEffect},
};
constexpr OptionWord AdhesionWords[] = {
    {"none", NoAdhesionEffect},
    {"randomize", RandomAdhesion},
    {"good", GoodAdhesion},
    {"poor", PoorAdhesion},
};
constexpr OptionWord AlternativePathWords[] = {
    {"leave", LeaveStaticTrains},
    {"remove", RemoveStaticTrains},
    {"relocate", RelocateStaticTrains},
};
constexpr OptionWord TimetableWords[] = {
    {"default", DefaultTimetable},
    {"custom", CustomTimetable},
    {"randomize", RandomTimetable},
    {"realtime", RealTimeTimetable},
};
// "1" and "0" have to stand here as words, because a flag's text is never parsed as a number.
constexpr OptionWord FlagWords[] = {
    {"on", 1}, {"off", 0}, {"yes", 1}, {"no", 0}, {"1", 1}, {"0", 0},
};

// The order here is the order in the help. The last member decides whether a text may also be a
// number and which part of the help names the option.
constexpr std::array WordedOptions = {
    WordedOption{"signallingEffect", SignallingWords, false},
    WordedOption{"adhesionMode", AdhesionWords, false},
    WordedOption{"alternativePathMode", AlternativePathWords, false},
    WordedOption{"timetableMode", TimetableWords, false},
    WordedOption{"developerMode", FlagWords, true},
    WordedOption{"randomizeTrackQuality", FlagWords, true},
    WordedOption{"randomizeStationWait", FlagWords, true},
    WordedOption{"randomizeStationJam", FlagWords, true},
    WordedOption{"randomizeStarterAspect", FlagWords, true},
    WordedOption{"tiltingTrain", FlagWords, true},
    WordedOption{"showRouteErrors", FlagWords, true},
    WordedOption{"signalDistances", FlagWords, true},
    WordedOption{"easeStrictness", FlagWords, true},
};

// "a, b or c".
template <typename Item>
std::string listed(std::span<const OptionWord> words, Item item) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The last word gets " or " and the ones between get a comma: for three words, i = 1 adds
        // ", " and i = 2 adds " or ". A single word stands alone.
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += item(words[i]);
    }
    return text;
}

std::string wordOf(const OptionWord& word) {
    return std::string(word.word);
}
std::string numberOf(const OptionWord& word) {
    return std::to_string(word.value);
}

}  // namespace

std::span<const WordedOption> wordedOptions() {
    return WordedOptions;
}

const WordedOption* findWordedOption(std::string_view field) {
    // Field names must match in letter case, unlike the words of their values.
    for (const WordedOption& option : WordedOptions)
        if (option.field == field) return &option;
    return nullptr;
}

std::optional<int> optionValueOf(const WordedOption& option, std::string_view text) {
    for (const OptionWord& word : option.words)
        if (equalsIgnoringCase(word.word, text)) return word.value;
    // A flag ends here, so "01" is refused although it would parse as 1.
    if (option.isFlag) return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must fill the whole text: "650x" stops before the end, while empty text or a
    // number too large for int gives an error.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // A number that parses still has to belong to one of the option's words; a value between two
    // table entries is refused.
    for (const OptionWord& word : option.words)
        if (word.value == number) return number;
    return std::nullopt;
}

std::string validOptionValues(const WordedOption& option) {
    std::string text = listed(option.words, wordOf);
    // The words of a flag already include its digits, so numbers are added for choices only.
    if (!option.isFlag) text += " (or " + listed(option.words, numberOf) + ")";
    return text;
}

std::string optionWordsHelp() {
    constexpr std::size_t LineWidth = 78;
    std::string text;
    for (const WordedOption& option : WordedOptions) {
        if (option.isFlag) continue;
        text += "  " + std::string(option.field) + "=";
        for (std::size_t i = 0; i < option.words.size(); ++i)
            text += (i > 0 ? "|" : "") + std::string(option.words[i].word);
        text += " (or " + listed(option.words, numberOf) + ")\n";
    }
    text += "  Flags, each =on|off|yes|no|1|0:\n";
    // Three blanks here and the one before each name indent the flags by four.
    std::string line = "   ";
    for (const WordedOption& option : WordedOptions) {
        if (!option.isFlag) continue;
        // The 1 counts the blank before the name. A line of 70 characters still takes a name of 7
        // (78 in all), but one of 8 starts a new line.
        if (line.size() + 1 + option.field.size() > LineWidth) {
            text += line + "\n";
            line = "   ";
        }
        line += " " + std::string(option.field);
    }
    // The last line is still held in line when the loop ends, so it is added here.
    return text + line + "\n";
}

}  // namespace zendrik
