#include "reader/pattern_matcher.h"

#include <array>
#include <bit>
#include <cstdint>

#include "reader/pattern_tables.h"

namespace zendrik {

namespace {

namespace el = pattern_element;

// The end of the text, and a byte 0xFF inside it, as the elements see them.
constexpr int EndMarker = 0xFF;

constexpr int foldCase(int c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

constexpr bool isLineEnd(int c) {
    return c == '\n' || c == '\r' || c == 0 || c == EndMarker;
}

constexpr bool isBlankOrLineEnd(int c) {
    return c == ' ' || c == '\t' || isLineEnd(c);
}

constexpr bool isNumberChar(int c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// After a free text, an element of this kind is not looked for (unless it ends the pattern).
constexpr bool isOpenElement(unsigned char b) {
    return b == el::Number || b == el::Blanks || b == el::FreeText || b == el::Blank ||
           b == el::LineEnd || b == el::BlankOrComma || b == el::Separator;
}

enum class Outcome : std::uint8_t {
    Accept,   // consumed, element done
    Stay,     // consumed, same element again
    Capture,  // consumed into the arguments, same element again
    Hold,     // element done, the character goes to the next element
    Fail,
};

struct CompiledPattern {
    std::array<unsigned char, PatternEntrySize> bytes{};  // zero-padded
    int length = 0;
    // Per element: a free text here runs past its closing byte (see isOpenElement).
    std::array<bool, PatternEntrySize> greedy{};
};

// Bits of the entries 0..91.
struct EntrySet {
    std::uint64_t low = 0;   // entries 0..63
    std::uint64_t high = 0;  // entries 64..91
    void add(int i) {
        if (i < 64)
            low |= std::uint64_t{1} << i;
        else
            high |= std::uint64_t{1} << (i - 64);
    }
};

struct CompiledTable {
    std::array<CompiledPattern, CommandCodeCount> entries;
    // For every first character (folded; 0xFF for the end), the entries whose elements do not
    // fail on it. Every other entry fails at once there, so it need not be tried.
    std::array<EntrySet, 256> candidates;
};

struct MatchState {
    int prev = 0;   // folded character most recently consumed
    int count = 0;  // separators the next free text must still take
};

// One element applied to the folded character c.
inline Outcome applyElement(const CompiledPattern& p, int k, int c, MatchState& state) {
    const unsigned char element = p.bytes[static_cast<std::size_t>(k)];
    switch (element) {
        case el::BlankOrComma:
            return (isBlankOrLineEnd(c) || c == ',') ? Outcome::Accept : Outcome::Fail;
        case el::LineEnd:
            return isLineEnd(c) ? Outcome::Accept : Outcome::Fail;
        case el::Blank:
            return isBlankOrLineEnd(c) ? Outcome::Accept : Outcome::Fail;
        case el::CloseBracket:
            return (c == ')' || c == '@') ? Outcome::Accept : Outcome::Fail;
        case el::CommaOrLineEnd:
            return (isLineEnd(c) || c == ',') ? Outcome::Accept : Outcome::Fail;
        case el::Number:
            if (isNumberChar(c)) return Outcome::Capture;
            return isNumberChar(state.prev) ? Outcome::Hold : Outcome::Fail;
        case el::FreeText: {
            const unsigned char next = p.bytes[static_cast<std::size_t>(k) + 1];
            if (!p.greedy[static_cast<std::size_t>(k)] && state.count <= 0 &&
                (c == next || (c == '@' && next == el::CloseBracket)))
                return Outcome::Hold;
            if (!isLineEnd(c)) return Outcome::Capture;
            return isLineEnd(state.prev) ? Outcome::Fail : Outcome::Hold;
        }
        case el::Blanks:
            return (c != EndMarker && isBlankOrLineEnd(c)) ? Outcome::Stay : Outcome::Hold;
        case el::Separator:
            return (isBlankOrLineEnd(c) || c == '@' || c == ')') ? Outcome::Accept : Outcome::Fail;
        default:
            if (element >= el::FirstCount && element <= el::LastCount) {
                state.count = element - '0';
                return Outcome::Hold;
            }
            return c == element ? Outcome::Accept : Outcome::Fail;
    }
}

// Whether an attempt at the entry gets past its first character c: it consumes c (or completes
// on it) instead of failing or running out of elements while holding it.
bool consumesFirstCharacter(const CompiledPattern& p, int c) {
    MatchState state;
    for (int k = 0; k < p.length; ++k) {
        const Outcome outcome = applyElement(p, k, c, state);
        if (outcome == Outcome::Fail) return false;
        if (outcome != Outcome::Hold) return true;
    }
    return false;
}

CompiledTable compileTable(const PatternTable& table) {
    CompiledTable compiled;
    for (int i = 0; i < CommandCodeCount; ++i) {
        CompiledPattern& p = compiled.entries[static_cast<std::size_t>(i)];
        int n = 0;
        while (n < PatternMaxLength && table[i][n] != 0) {
            p.bytes[static_cast<std::size_t>(n)] = static_cast<unsigned char>(table[i][n]);
            ++n;
        }
        p.length = n;
        for (int k = 0; k + 2 < n; ++k)
            p.greedy[static_cast<std::size_t>(k)] =
                isOpenElement(p.bytes[static_cast<std::size_t>(k) + 1]);
        if (n == 0) continue;
        for (int c = 0; c < 256; ++c)
            if (consumesFirstCharacter(p, c))
                compiled.candidates[static_cast<std::size_t>(c)].add(i);
    }
    return compiled;
}

struct MatcherTables {
    CompiledTable csv = compileTable(CsvPatterns);
    CompiledTable rw = compileTable(RwPatterns);
};

const MatcherTables& matcherTables() {
    static const MatcherTables tables;
    return tables;
}

// Reads the text as TextBuffer::readChar does, without going through the buffer per character:
// -1 reads as NUL and moves to 0; the end reads as the end marker and does not move.
struct TextCursor {
    const unsigned char* data;
    int length;
    int position;
    bool reading;

    int read() {
        if (!reading) return 0;
        if (position < 0) {
            position = 0;
            return 0;
        }
        if (position >= length) return EndMarker;
        return data[position++];
    }
};

// One attempt at an entry from the start position; true when its last element accepted. The
// cursor is then one past the last character read.
bool attemptEntry(const CompiledPattern& p, TextCursor& cursor, int start, std::string& arguments) {
    arguments.clear();
    cursor.position = start;
    MatchState state;
    bool hold = false;
    int raw = 0;
    int c = 0;
    const int last = p.length - 1;
    int k = 0;
    while (k < p.length) {
        if (!hold) {
            raw = cursor.read();
            c = foldCase(raw);
        }
        hold = false;
        const Outcome outcome = applyElement(p, k, c, state);
        switch (outcome) {
            case Outcome::Hold:
                hold = true;
                ++k;
                continue;
            case Outcome::Fail:
                return false;
            case Outcome::Accept:
                if (k == last) return true;
                [[fallthrough]];
            case Outcome::Stay:
                if (!arguments.empty() && arguments.size() < ArgumentMaxLength &&
                    arguments.back() != ';')
                    arguments.push_back(';');
                break;
            case Outcome::Capture:
                if (arguments.size() < ArgumentMaxLength)
                    arguments.push_back(static_cast<char>(raw));
                // The separators a free text must take are counted in the text, whether or not
                // the argument string still has room for them.
                if (c == ';' || c == ',') --state.count;
                break;
        }
        state.prev = c;
        if (outcome == Outcome::Accept) ++k;
    }
    return false;
}

TextCursor cursorOn(const TextBuffer& text) {
    return TextCursor{reinterpret_cast<const unsigned char*>(text.data()), text.getLength(),
                      text.getPosition(), text.isReading()};
}

void finishMatch(TextBuffer& text, const TextCursor& cursor) {
    // The caller's next read returns the last character the final element examined.
    text.setPosition(cursor.position - 1, SeekOrigin::Start);
}

// Bits lo..hi (inclusive) of a word; none when lo > hi.
std::uint64_t bitRange(int lo, int hi) {
    if (lo > hi) return 0;
    const std::uint64_t upTo = hi >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (hi + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << lo) - 1);
}

// The entries first..last, both within 0..91.
EntrySet rangeSet(int first, int last) {
    EntrySet set;
    set.low = bitRange(first, last < 63 ? last : 63);
    set.high = bitRange(first > 64 ? first - 64 : 0, last - 64);
    return set;
}

int clampIndex(int i) {
    return i < 0 ? 0 : (i >= CommandCodeCount ? CommandCodeCount - 1 : i);
}

}  // namespace

int matchCommand(TextBuffer& text, bool useCsvTable, std::string& arguments, int first, int last) {
    if (first > last || last < 0 || first >= CommandCodeCount) return NoMatch;
    first = clampIndex(first);
    last = clampIndex(last);
    const CompiledTable& table = useCsvTable ? matcherTables().csv : matcherTables().rw;
    const int entryPosition = text.getPosition();
    const int start = entryPosition - 1;
    TextCursor cursor = cursorOn(text);

    // Every attempt sees the same first character; only the entries that get past it are tried.
    cursor.position = start;
    const int firstChar = foldCase(cursor.read());
    const EntrySet& possible = table.candidates[static_cast<std::size_t>(firstChar)];
    const EntrySet range = rangeSet(first, last);
    std::uint64_t words[2] = {possible.low & range.low, possible.high & range.high};
    for (int w = 0; w < 2; ++w) {
        while (words[w] != 0) {
            const int i = w * 64 + std::countr_zero(words[w]);
            words[w] &= words[w] - 1;
            if (attemptEntry(table.entries[static_cast<std::size_t>(i)], cursor, start,
                             arguments)) {
                finishMatch(text, cursor);
                return i;
            }
        }
    }
    text.setPosition(entryPosition, SeekOrigin::Start);
    return NoMatch;
}

int matchCommandTryingEveryEntry(TextBuffer& text, bool useCsvTable, std::string& arguments,
                                 int first, int last) {
    const CompiledTable& table = useCsvTable ? matcherTables().csv : matcherTables().rw;
    const int entryPosition = text.getPosition();
    const int start = entryPosition - 1;
    TextCursor cursor = cursorOn(text);
    for (int i = first; i <= last; ++i) {
        if (i < 0 || i >= CommandCodeCount) continue;
        const CompiledPattern& p = table.entries[static_cast<std::size_t>(i)];
        if (p.length == 0) continue;
        if (attemptEntry(p, cursor, start, arguments)) {
            finishMatch(text, cursor);
            return i;
        }
    }
    text.setPosition(entryPosition, SeekOrigin::Start);
    return NoMatch;
}

}  // namespace zendrik
