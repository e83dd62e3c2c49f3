#include "preprocessor/computed_commands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/string_helpers.h"
#include "foundation/text_buffer.h"
#include "foundation/token_stack.h"
#include "preprocessor/command_table.h"
#include "preprocessor/template_environment.h"

namespace zendrik {

namespace {

constexpr std::string_view ChoiceQuestionTail =
    "\n\nPress \"Yes\" for the first option, and \"No\" for the second option:";
constexpr int MaxComputedArguments = 3;
// "%f" prints six decimals; the largest double takes 309 digits before the point.
constexpr int FixedDecimals = 6;
constexpr std::size_t FixedNumberTextSize = 330;
// The longest int with its sign.
constexpr std::size_t IntTextSize = 12;
// Whole doubles below 2^53 are exact integers; the longest of them with its sign.
constexpr double WholeNumberBound = 9007199254740992.0;
constexpr std::size_t WholeNumberTextSize = 20;

bool atEnd(const ComputeSource& source) {
    return source.at >= source.text.size() || source.text[source.at] == '\0';
}

void skipConsumed(ComputeSource& source) {
    while (!atEnd(source) && source.text[source.at] == ConsumedMark) ++source.at;
}

// The characters that an ordinary run of a computed text stops at: a command, a consumed mark or
// the zero that ends the text.
constexpr bool endsOrdinaryRun(char c) {
    return c == '#' || c == ConsumedMark || c == '\0';
}

std::string numberText(double value) {
    // A whole number (the usual value, count or sum) prints its digits and ".000000", which the
    // trimming takes off again: its digits are written at once. Below 2^53 every whole double
    // converts to an integer exactly; a negative zero keeps its sign through "%f" and goes the
    // long way.
    if (std::fabs(value) < WholeNumberBound && value == std::trunc(value) &&
        !(value == 0.0 && std::signbit(value))) {
        std::array<char, WholeNumberTextSize> whole;
        char* const end = std::to_chars(whole.data(), whole.data() + whole.size(),
                                        static_cast<std::int64_t>(value))
                              .ptr;
        return std::string(whole.data(), end);
    }
    // What "%f" prints, without printf: six decimals, correctly rounded. Infinities and NaN, and
    // anything the buffer cannot hold, go to printf itself.
    std::array<char, FixedNumberTextSize> digits;
    const auto written = std::isfinite(value)
                             ? std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                             std::chars_format::fixed, FixedDecimals)
                             : std::to_chars_result{digits.data(), std::errc::value_too_large};
    std::string text = written.ec == std::errc() ? std::string(digits.data(), written.ptr)
                                                 : formatText("%f", value);
    trimNumberText(text);
    return text;
}

std::string_view truthText(bool value) {
    return value ? "1" : "0";
}

// lo + r mod (hi - lo + 1), with the width taken in 64 bits so that any two bounds work.
int randomInRange(TemplateEnvironment& env, int a, int b) {
    const std::int64_t low = std::min(a, b);
    const std::int64_t high = std::max(a, b);
    const std::int64_t width = high - low + 1;
    return static_cast<int>(low + env.random.next() % width);
}

// x + 0.5 truncated toward zero, kept within the range of an int.
int roundHalfUp(double x) {
    const double shifted = std::trunc(x + 0.5);
    if (std::isnan(shifted)) return 0;
    if (shifted >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (shifted <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(shifted);
}

// Appends a number as "%0*d" prints it with the given width: zeros after the sign up to the width.
void appendPadded(std::string& text, int value, std::size_t width) {
    std::array<char, IntTextSize> digits;
    char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    const bool negative = value < 0;
    const auto length = static_cast<std::size_t>(end - digits.data());
    if (negative) text.push_back('-');
    if (length < width) text.append(width - length, '0');
    text.append(digits.data() + (negative ? 1 : 0), end);
}

// "%d.%02d%02d" of the hours, minutes and seconds as reduced here.
std::string timeText(int hours, int minutes, int seconds) {
    const std::int64_t m2 = std::int64_t{minutes} + seconds / 60;
    const auto h = static_cast<int>((std::int64_t{hours} + m2 / 60) % 24);
    std::string text;
    appendPadded(text, h, 1);
    text.push_back('.');
    appendPadded(text, static_cast<int>(m2 % 60), 2);
    appendPadded(text, seconds % 60, 2);
    return text;
}

// Appends the result of one computed command to dest, as far as the limit leaves room (dest is
// below it), or returns false when a name it looks up is not defined (the message has been shown).
bool evaluate(TemplateEnvironment& env, int command,
              const std::array<std::string_view, MaxComputedArguments>& args, std::string& dest,
              std::size_t limit) {
    const auto put = [&dest, limit](std::string_view result) {
        dest.append(result.substr(0, limit - dest.size()));
    };
    const std::string_view first = args[0];
    // The arguments as numbers, read only by the commands that take numbers.
    const auto a = [&args] { return textToDouble(args[0]); };
    const auto b = [&args] { return textToDouble(args[1]); };
    NamedTables& tables = env.tables;
    switch (command) {
        case SelectedTrainCommand:
            put(env.selectedTrain);
            return true;
        case RndCommand:
            put(std::to_string(randomInRange(env, textToInt(args[0]), textToInt(args[1]))));
            return true;
        case Rnd25Command:
            put(std::to_string(randomInRange(env, textToInt(args[0]), textToInt(args[1])) / 25 *
                               25));
            return true;
        case ChanceCommand: {
            const int k = env.random.next() % 100 + 1;
            put(truthText(textToInt(first) >= k));
            return true;
        }
        case TrainCommand:
            put(truthText(first == env.selectedTrain));
            return true;
        case ValueCommand:
        case DvCommand: {
            const int slot = findSlot(tables.valueTable, first);
            if (slot < 0) {
                env.ui.showError(command == ValueCommand ? "#value command, value not found."
                                                         : "#dv command, value not found.",
                                 first);
                return false;
            }
            double value = tables.valueTable[static_cast<std::size_t>(slot)].value;
            if (command == DvCommand) value += b();
            put(numberText(value));
            return true;
        }
        case WordCommand: {
            const int slot = findSlot(tables.wordTable, first);
            if (slot < 0) {
                env.ui.showError("#word command, word not found.", first);
                return false;
            }
            put(tables.wordTable[static_cast<std::size_t>(slot)].text);
            return true;
        }
        case TimeCommand:
            put(timeText(textToInt(args[0]), textToInt(args[1]), textToInt(args[2])));
            return true;
        case RndSetCommand: {
            const int slot = findSlot(tables.randomSetTable, first);
            if (slot < 0) {
                env.ui.showError("#rndset command, rndset not found.", first);
                return false;
            }
            const RandomSet& set = tables.randomSetTable[static_cast<std::size_t>(slot)];
            if (set.count > 0)
                put(set.entries[static_cast<std::size_t>(env.random.next() % set.count)]);
            return true;
        }
        case AddCommand:
            put(numberText(a() + b()));
            return true;
        case SubCommand:
            put(numberText(a() - b()));
            return true;
        case MulCommand:
            put(numberText(a() * b()));
            return true;
        case DivCommand:
            if (b() == 0.0) {
                env.ui.showError("#div command, division by zero.");
                put("0");
            } else {
                put(numberText(a() / b()));
            }
            return true;
        case EqualCommand:
            put(truthText(a() == b()));
            return true;
        case GreaterCommand:
            put(truthText(a() > b()));
            return true;
        case LessCommand:
            put(truthText(a() < b()));
            return true;
        case NotCommand:
            put(truthText(a() != b()));
            return true;
        case ChoiceCommand: {
            std::string question(first);
            question.append(ChoiceQuestionTail);
            put(truthText(env.ui.askYesNo("Choice", question)));
            return true;
        }
        case RoundCommand:
            put(std::to_string(roundHalfUp(a())));
            return true;
        case AbsCommand:
            put(numberText(std::fabs(a())));
            return true;
        default:
            return true;
    }
}

// The bytes that reading a text argument looks at: the brackets, the separator, a line feed and
// the zero that ends the text, and those that make the argument one to compute: a command or a
// consumed mark.
constexpr std::array<bool, 256> TextArgumentBytes = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {'<', '>', '{', '}', ',', '\n', '\0', '#', ConsumedMark})
        table[c] = true;
    return table;
}();

// No command read before the text: computing starts with the text itself.
constexpr int NoCommandRead = -2;

// Computes the text; false when a command in it failed, which drops the rest of the text. With
// commandRead, the text begins after the name of that command, which was read before it.
bool computeInto(TemplateEnvironment& env, std::string& dest, ComputeSource& source, int maxSize,
                 int commandRead = NoCommandRead) {
    const std::size_t limit = maxSize > 1 ? static_cast<std::size_t>(maxSize - 1) : 0;
    // Most arguments hold no command: such a text is copied as far as the limit leaves room.
    const std::string_view rest = source.text.substr(std::min(source.at, source.text.size()));
    if (commandRead == NoCommandRead &&
        std::none_of(rest.begin(), rest.end(), [](char c) { return endsOrdinaryRun(c); })) {
        const std::size_t taken = std::min(rest.size(), limit);
        dest.assign(rest.substr(0, taken));
        source.at += taken;
        return true;
    }
    dest.clear();
    // The arguments of a command: pieces of the source, or their computed text in storage.
    std::array<std::string_view, MaxComputedArguments> args;
    std::array<std::string, MaxComputedArguments> storage;
    while (dest.size() < limit) {
        int command = commandRead;
        if (command != NoCommandRead) {
            commandRead = NoCommandRead;
        } else {
            skipConsumed(source);
            if (atEnd(source)) break;
            if (source.text[source.at] != '#') {
                // Ordinary characters up to the next "#", consumed mark or zero are copied in one
                // piece, as far as the limit leaves room.
                const std::size_t from = source.at;
                const std::size_t stop = std::min(source.text.size(), from + (limit - dest.size()));
                std::size_t to = from + 1;
                while (to < stop && !endsOrdinaryRun(source.text[to])) ++to;
                dest.append(source.text.substr(from, to - from));
                source.at = to;
                continue;
            }
            ++source.at;
            command = matchCommandNameInText(source);
        }
        const int count = computedArgumentCount(command);
        if (count < 0) continue;  // not a computed command: its "#" and name yield nothing
        // Each argument read replaces its text; those after the end of the list stay empty.
        int read = 0;
        while (read < count) {
            const auto i = static_cast<std::size_t>(read++);
            if (endsArgumentList(readTextArgument(env, source, storage[i], args[i]))) break;
        }
        for (int i = read; i < count; ++i) args[static_cast<std::size_t>(i)] = {};
        if (!evaluate(env, command, args, dest, limit)) return false;
    }
    return true;
}

}  // namespace

int computedArgumentCount(int command) {
    switch (command) {
        case SelectedTrainCommand:
            return 0;
        case ChanceCommand:
        case TrainCommand:
        case ValueCommand:
        case WordCommand:
        case RndSetCommand:
        case ChoiceCommand:
        case RoundCommand:
        case AbsCommand:
            return 1;
        case RndCommand:
        case Rnd25Command:
        case DvCommand:
        case AddCommand:
        case SubCommand:
        case MulCommand:
        case DivCommand:
        case EqualCommand:
        case GreaterCommand:
        case LessCommand:
        case NotCommand:
            return 2;
        case TimeCommand:
            return 3;
        default:
            return -1;
    }
}

void computeText(TemplateEnvironment& env, std::string& dest, std::string_view source,
                 int maxSize) {
    ComputeSource cursor{source, 0};
    computeInto(env, dest, cursor, maxSize);
}

void computeCommandText(TemplateEnvironment& env, std::string& dest, int command,
                        std::string_view afterName, int maxSize) {
    ComputeSource cursor{afterName, 0};
    computeInto(env, dest, cursor, maxSize, command);
}

int readTextArgument(TemplateEnvironment& env, ComputeSource& source, std::string& storage,
                     std::string_view& argument) {
    skipConsumed(source);
    // The argument is the piece of the source read before its ending character.
    const std::size_t from = source.at;
    constexpr std::size_t limit = ArgumentMaxSize - 1;
    int level = 1;
    int ending = EndOfText;
    std::size_t taken = 0;
    // Whether the argument holds a command or a consumed mark; without one it is taken as it is.
    bool toCompute = false;
    while (!atEnd(source)) {
        // Bytes that no rule looks at, as far as the limit and the text reach, in one go.
        const std::size_t plainEnd = std::min(source.text.size(), from + limit);
        std::size_t j = source.at;
        while (j < plainEnd && !TextArgumentBytes[static_cast<unsigned char>(source.text[j])]) ++j;
        if (j > source.at) {
            taken += j - source.at;
            source.at = j;
            continue;
        }
        if (taken >= limit) {
            // Stopped by the size limit: the rest is left for the caller's scan.
            ending = static_cast<unsigned char>(source.text[from + taken - 1]);
            break;
        }
        const char c = source.text[source.at++];
        if (c == '#' || c == ConsumedMark) {
            toCompute = true;
        } else if (c == '<' || c == '{') {
            ++level;
        } else if ((level == 1 && (c == ',' || c == '>' || c == '}')) || c == '\n') {
            ending = c;
            break;
        } else if (level > 1 && (c == '>' || c == '}')) {
            --level;
        }
        ++taken;
    }
    argument = source.text.substr(from, taken);
    if (toCompute) {
        ComputeSource inner{argument, 0};
        computeInto(env, storage, inner, ArgumentMaxSize);
        argument = storage;
    }
    // Otherwise the argument is what computing gives for a text without commands: the text
    // itself, within the limit that the reading kept to already.
    return ending;
}

int matchCommandNameInText(ComputeSource& source) {
    while (!atEnd(source) &&
           (source.text[source.at] == ConsumedMark || source.text[source.at] == '#'))
        ++source.at;
    const std::string_view rest = source.text.substr(source.at);
    const CommandNameMatch match = matchCommandNameAt(rest, (std::uint64_t{1} << CommandCount) - 1);
    if (match.command >= 0) {
        source.at += match.read;
    } else {
        // Without a name the rest of the text is consumed, up to a zero character (which matches
        // no name, so it is never passed over before that).
        const std::size_t zero = rest.find('\0');
        source.at += zero == std::string_view::npos ? rest.size() : zero;
    }
    return match.command;
}

}  // namespace zendrik
