#include "preprocessor/command_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "preprocessor/computed_commands.h"

namespace zendrik {

namespace {

// Every byte folded as command names are compared: A to Z lower-cased, braces as angle brackets.
constexpr std::array<unsigned char, 256> FoldedBytes = [] {
    std::array<unsigned char, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = static_cast<unsigned char>(foldCommandNameChar(static_cast<int>(c)));
    return table;
}();

// For every folded byte, the commands whose name begins with it.
constexpr std::array<std::uint64_t, 256> FirstCharacterCandidates = [] {
    std::array<std::uint64_t, 256> table{};
    for (std::size_t i = 0; i < CommandNames.size(); ++i)
        table[static_cast<unsigned char>(CommandNames[i][0])] |= std::uint64_t{1} << i;
    return table;
}();

// The bytes that reading an argument looks at: the brackets, the separator, a line feed, a zero
// and 0xFF (read as the end of the text). Runs of other bytes are taken as they stand.
constexpr std::array<bool, 256> ArgumentBytes = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {'<', '>', '{', '}', ',', '\n', '\0', '\xFF'}) table[c] = true;
    return table;
}();

// How many characters after the first rule names out through a table as well: seven, so that
// the tables alone match the names of up to eight characters (most of those in use).
constexpr std::size_t SortedPlaces = 7;

// For the places 1 to SortedPlaces and every folded byte, the commands whose name holds that byte
// there or ends before it.
constexpr std::array<std::array<std::uint64_t, 256>, SortedPlaces + 1> PlaceCandidates = [] {
    std::array<std::array<std::uint64_t, 256>, SortedPlaces + 1> table{};
    for (std::size_t place = 1; place <= SortedPlaces; ++place) {
        for (std::size_t i = 0; i < CommandNames.size(); ++i) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (place < CommandNames[i].size()) {
                table[place][static_cast<unsigned char>(CommandNames[i][place])] |= bit;
            } else {
                for (auto& candidates : table[place]) candidates |= bit;
            }
        }
    }
    return table;
}();

// The commands whose name ends within the places the tables rule on (at most SortedPlaces + 1
// characters), and every name's length.
constexpr std::uint64_t TableMatchedNames = [] {
    std::uint64_t names = 0;
    for (std::size_t i = 0; i < CommandNames.size(); ++i)
        if (CommandNames[i].size() <= SortedPlaces + 1) names |= std::uint64_t{1} << i;
    return names;
}();
constexpr std::array<unsigned char, CommandCount> CommandNameSizes = [] {
    std::array<unsigned char, CommandCount> sizes{};
    for (std::size_t i = 0; i < CommandNames.size(); ++i)
        sizes[i] = static_cast<unsigned char>(CommandNames[i].size());
    return sizes;
}();

// Every name as the bytes of up to three 8-byte words read from memory on a little-endian
// processor, zeros after its end, with a mask of its bytes in each word: a name is compared with
// a text in whole words instead of byte by byte.
constexpr std::size_t NameWordBytes = 8;
constexpr std::size_t NameWordCount = 3;
struct NameWords {
    std::array<std::uint64_t, NameWordCount> bytes{};
    std::array<std::uint64_t, NameWordCount> mask{};
};
constexpr std::array<NameWords, CommandCount> CommandNameWords = [] {
    std::array<NameWords, CommandCount> table{};
    for (std::size_t i = 0; i < CommandNames.size(); ++i) {
        for (std::size_t k = 0; k < CommandNames[i].size(); ++k) {
            const std::size_t shift = 8 * (k % NameWordBytes);
            table[i].bytes[k / NameWordBytes] |=
                std::uint64_t{static_cast<unsigned char>(CommandNames[i][k])} << shift;
            table[i].mask[k / NameWordBytes] |= std::uint64_t{0xFF} << shift;
        }
    }
    return table;
}();
static_assert(std::all_of(CommandNames.begin(), CommandNames.end(),
                          [](std::string_view name) {
                              return name.size() <= NameWordBytes * NameWordCount;
                          }),
              "every name fits the words");

}  // namespace

bool startsWithCommandName(std::string_view text, int command) {
    const auto index = static_cast<std::size_t>(command);
    if constexpr (std::endian::native == std::endian::little) {
        // The usual case: a text that reaches past every word a name may take.
        if (text.size() >= NameWordBytes * NameWordCount) {
            const NameWords& name = CommandNameWords[index];
            const auto differs = [&](std::size_t w) {
                std::uint64_t word = 0;
                std::memcpy(&word, text.data() + w * NameWordBytes, sizeof word);
                return (word ^ name.bytes[w]) & name.mask[w];
            };
            if (name.mask[1] == 0) return differs(0) == 0;
            return (differs(0) | differs(1) | differs(2)) == 0;
        }
    }
    return text.starts_with(CommandNames[index]);
}

namespace {

// The whole matching, for a text of at least one character: the names ruled out place by place
// through the tables, then those left compared on their own.
[[gnu::noinline]] CommandNameMatch matchCommandNameByPlaces(std::string_view text,
                                                            std::uint64_t candidates) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // The tables rule names out place by place; left[p] holds the names still in after place p.
    // A name that ends within the places looked at and is still in has matched whole (no name is
    // a prefix of another, so at most one has). The others left are compared on their own from
    // the first place not looked at: read one character at a time, a name drops out at its first
    // difference, so without a match the reading stops after the latest such difference, or at
    // the end of the text.
    std::array<std::uint64_t, SortedPlaces + 1> left;
    left[0] = candidates & FirstCharacterCandidates[FoldedBytes[bytes[0]]];
    const auto after = [&](std::size_t place, std::uint64_t in) {
        return in & PlaceCandidates[place][FoldedBytes[bytes[place]]];
    };
    std::size_t places = 1;
    if (text.size() > SortedPlaces) {
        // The usual case, without a test between the places.
        left[1] = after(1, left[0]);
        left[2] = after(2, left[1]);
        left[3] = after(3, left[2]);
        left[4] = after(4, left[3]);
        left[5] = after(5, left[4]);
        left[6] = after(6, left[5]);
        left[7] = after(7, left[6]);
        places = SortedPlaces + 1;
    } else {
        for (; places < text.size() && left[places - 1] != 0; ++places)
            left[places] = after(places, left[places - 1]);
    }
    std::size_t read = 0;
    for (std::uint64_t rest = left[places - 1]; rest != 0; rest &= rest - 1) {
        const int i = std::countr_zero(rest);
        const std::string_view name = CommandNames[static_cast<std::size_t>(i)];
        const std::size_t limit = std::min(name.size(), text.size());
        std::size_t k = std::min(places, limit);
        while (k < limit && static_cast<unsigned char>(name[k]) == FoldedBytes[bytes[k]]) ++k;
        if (k == name.size()) return {i, k};
        read = std::max(read, k < text.size() ? k + 1 : k);
    }
    // Within the tables the reading ran up to and including the last place that ruled a name out
    // (the first character is always read).
    std::size_t lastDrop = places - 1;
    while (lastDrop > 0 && left[lastDrop] == left[lastDrop - 1]) --lastDrop;
    return {-1, std::max(read, lastDrop + 1)};
}

}  // namespace

CommandNameMatch matchCommandNameAt(std::string_view text, std::uint64_t candidates) {
    if (candidates == 0 || text.empty()) return {};
    if (text.size() > SortedPlaces) {
        // The usual case: a name of at most eight characters that the tables leave in has matched
        // whole, and has ruled out every other name (none is a prefix of another, so each differs
        // from it within those places). Only the names still in are kept here; the whole matching
        // runs again when no such name is left.
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const auto at = [&](std::size_t place) {
            return PlaceCandidates[place][FoldedBytes[bytes[place]]];
        };
        const std::uint64_t in = candidates & FirstCharacterCandidates[FoldedBytes[bytes[0]]] &
                                 at(1) & at(2) & at(3) & at(4) & at(5) & at(6) & at(7);
        if (const std::uint64_t whole = in & TableMatchedNames; whole != 0) {
            const int i = std::countr_zero(whole);
            return {i, CommandNameSizes[static_cast<std::size_t>(i)]};
        }
    }
    return matchCommandNameByPlaces(text, candidates);
}

int matchCommandName(TextBuffer& text, int commandIndex, bool restore) {
    const int start = text.getPosition();
    std::uint64_t candidates = 0;
    if (commandIndex < 0) {
        candidates = (std::uint64_t{1} << CommandCount) - 1;
    } else if (commandIndex < CommandCount) {
        candidates = std::uint64_t{1} << commandIndex;
    }
    if (candidates == 0) return -1;
    // A buffer that is not reading, or a position in front of the text, reads a 0 first, which
    // begins no name.
    if (!text.isReading() || start < 0) {
        text.readChar();
        if (restore) text.setPosition(start, SeekOrigin::Start);
        return -1;
    }
    const std::string_view all = text.text();
    const std::string_view rest = static_cast<std::size_t>(start) < all.size()
                                      ? all.substr(static_cast<std::size_t>(start))
                                      : std::string_view();
    // A byte 0xFF reads as the end of the text but is passed over like a character no name holds.
    const CommandNameMatch match = matchCommandNameAt(rest, candidates);
    if (match.command >= 0 || !restore)
        text.setPosition(start + static_cast<int>(match.read), SeekOrigin::Start);
    return match.command;
}

namespace {

// Where reading an argument from a text stopped: the characters taken (a piece of the text, read
// in one go), the character that ended them (EndOfText for the end or a byte 0xFF) and the
// position after it.
struct ArgumentRead {
    std::string_view taken;
    int ending = EndOfText;
    int positionAfter = 0;
};

// Reads from the position of a reading buffer at or after the text's start, one character at a
// time as readChar gives them: at most limit characters, stopping at the first for which stops
// (given the character and the bracket level) says so; that one is read but not taken. Brackets
// "<" and "{" open a level; closes(c) tells whether a character closes one.
template <typename Stops, typename Closes>
ArgumentRead readPlainArgument(const TextBuffer& text, std::size_t limit, Stops stops,
                               Closes closes) {
    const std::string_view all = text.text();
    const auto start = static_cast<std::size_t>(text.getPosition());
    const std::size_t size = all.size();
    std::size_t i = start;
    int level = 1;
    ArgumentRead read;
    while (i - start < limit) {
        // Bytes that no rule looks at, as far as the limit and the text reach, in one go.
        const std::size_t plainEnd = std::min(size, start + limit);
        std::size_t j = i;
        while (j < plainEnd && !ArgumentBytes[static_cast<unsigned char>(all[j])]) ++j;
        if (j > i) {
            read.ending = static_cast<signed char>(all[j - 1]);
            i = j;
            continue;
        }
        if (i >= size) {
            read.ending = EndOfText;
            read.taken = all.substr(std::min(start, size), i > start ? i - start : 0);
            read.positionAfter = text.getPosition() + static_cast<int>(i - start);
            return read;
        }
        const int c = static_cast<signed char>(all[i]);
        if (c == EndOfText) {
            read.ending = EndOfText;
            read.taken = all.substr(start, i - start);
            read.positionAfter = static_cast<int>(i + 1);
            return read;
        }
        if (stops(c, level)) {
            read.ending = c;
            read.taken = all.substr(start, i - start);
            read.positionAfter = static_cast<int>(i + 1);
            return read;
        }
        if (c == '<' || c == '{') {
            ++level;
        } else if (closes(c)) {
            --level;
        }
        read.ending = c;
        ++i;
    }
    read.taken = all.substr(start, i - start);
    read.positionAfter = static_cast<int>(i);
    return read;
}

}  // namespace

int readArgument(TemplateEnvironment& env, TextBuffer& text, std::string& dest, int maxSize) {
    const std::size_t limit = maxSize > 1 ? static_cast<std::size_t>(maxSize - 1) : 0;
    if (limit == 0) {
        dest.clear();
        return EndOfText;
    }
    // A buffer that is not reading, or a position in front of the text, reads a 0 first, which
    // ends the argument at once.
    if (!text.isReading() || text.getPosition() < 0) {
        text.readChar();
        dest.clear();
        return 0;
    }
    // At the first level a separator or closing bracket ends the argument; a line feed or a zero
    // character ends it at every level.
    const ArgumentRead read = readPlainArgument(
        text, limit,
        [](int c, int level) {
            if (c == 0 || c == '\n') return true;
            return level == 1 && (c == ',' || c == '>' || c == '}');
        },
        [](int c) { return c == '>' || c == '}'; });
    text.setPosition(read.positionAfter, SeekOrigin::Start);
    computeText(env, dest, read.taken, maxSize);
    return read.ending;
}

RawArgumentList takeRawArgumentList(TextBuffer& text, int maxSize) {
    const std::size_t limit = maxSize > 1 ? static_cast<std::size_t>(maxSize - 1) : 0;
    if (limit == 0) return {};
    if (!text.isReading() || text.getPosition() < 0) {
        text.readChar();
        return {{}, 0};
    }
    // Only the bracket that closes the command's own level ends the list; inner ones are kept.
    const ArgumentRead read = readPlainArgument(
        text, limit,
        [](int c, int level) { return c == 0 || (level == 1 && (c == '>' || c == '}')); },
        [](int c) { return c == '>' || c == '}'; });
    text.setPosition(read.positionAfter, SeekOrigin::Start);
    const bool closed = read.taken.size() < limit && (read.ending == '>' || read.ending == '}');
    return {read.taken, read.ending, closed};
}

int readRawArgumentList(TextBuffer& text, std::string& dest, int maxSize) {
    const RawArgumentList list = takeRawArgumentList(text, maxSize);
    dest.assign(list.text);
    return list.ending;
}

void dropArguments(TemplateEnvironment& env, TextBuffer& text, int count) {
    std::string argument;
    for (int i = 0; i < count; ++i) {
        if (endsArgumentList(readArgument(env, text, argument))) return;
    }
}

}  // namespace zendrik
