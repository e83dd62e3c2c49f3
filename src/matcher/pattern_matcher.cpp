#include "matcher/pattern_matcher.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "matcher/pattern_tables.h"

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
    // The run of plain bytes (a keyword) that must follow the first element directly
    // (keywordStart 1) or after a blank run (keywordStart 2); keywordStart 0 when there is none.
    int keywordStart = 0;
    int keywordLength = 0;
    // Per element: a free text here runs past its closing byte (see isOpenElement).
    std::array<bool, PatternEntrySize> greedy{};
};

// Bits of the entries 0..91.
static_assert(CommandCodeCount <= 128, "an entry set holds the bits of at most 128 entries");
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

EntrySet operator&(const EntrySet& a, const EntrySet& b) {
    return EntrySet{a.low & b.low, a.high & b.high};
}
EntrySet operator|(const EntrySet& a, const EntrySet& b) {
    return EntrySet{a.low | b.low, a.high | b.high};
}
bool isEmpty(const EntrySet& set) {
    return (set.low | set.high) == 0;
}

struct ByteSet {
    std::array<std::uint64_t, 4> bits{};
    void add(int b) { bits[static_cast<std::size_t>(b) >> 6] |= std::uint64_t{1} << (b & 63); }
    bool has(unsigned char b) const { return (bits[b >> 6] >> (b & 63)) & 1u; }
};

// The keywords of a table as a tree of their folded bytes: walking the text from where a keyword
// would stand gives, in one pass, every entry whose keyword the text starts with.
class KeywordTrie {
  public:
    static constexpr int MaxByteClasses = 48;

    void add(const unsigned char* keyword, int length, int entry) {
        if (nodes_.empty()) nodes_.emplace_back();
        std::size_t node = 0;
        for (int j = 0; j < length; ++j) {
            std::uint8_t& byteClass = classes_[keyword[j]];
            if (byteClass == 0) {
                if (classCount_ + 1 >= MaxByteClasses) {
                    usable_ = false;
                    return;
                }
                byteClass = static_cast<std::uint8_t>(++classCount_);
            }
            std::uint16_t child = nodes_[node].children[byteClass];
            if (child == 0) {
                child = static_cast<std::uint16_t>(nodes_.size());
                nodes_[node].children[byteClass] = child;
                nodes_.emplace_back();
            }
            node = child;
        }
        nodes_[node].ends.add(entry);
    }
    bool usable() const { return usable_ && !nodes_.empty(); }
    // The entries whose keyword (letters folded) stands in data[offset, length).
    template <typename Fold>
    EntrySet fitting(const unsigned char* data, int length, int offset, Fold fold) const {
        EntrySet found;
        std::size_t node = 0;
        for (int at = offset; at < length; ++at) {
            const std::uint8_t byteClass = classes_[static_cast<unsigned char>(fold(data[at]))];
            if (byteClass == 0) break;
            const std::uint16_t child = nodes_[node].children[byteClass];
            if (child == 0) break;
            node = child;
            found.low |= nodes_[node].ends.low;
            found.high |= nodes_[node].ends.high;
        }
        return found;
    }

  private:
    struct Node {
        std::array<std::uint16_t, MaxByteClasses> children{};
        EntrySet ends;
    };
    std::array<std::uint8_t, 256> classes_{};
    int classCount_ = 0;
    bool usable_ = true;
    std::vector<Node> nodes_;
};

struct CompiledTable {
    std::array<CompiledPattern, CommandCodeCount> entries;
    // For every first character (folded; 0xFF for the end), the entries whose elements do not
    // fail on it. Every other entry fails at once there, so it need not be tried.
    std::array<EntrySet, 256> candidates;
    // What most entries need of the characters after the first. An entry whose first element
    // takes exactly one character and whose second is a plain byte needs that byte next
    // (bySecond); one whose second element is a number needs a number character next
    // (numberSecond); one whose second element is a blank run and third a plain byte needs that
    // byte after the blanks (afterBlanks). Every other entry is in unfiltered.
    EntrySet unfiltered;
    std::array<EntrySet, 256> bySecond;
    EntrySet numberSecond;
    std::array<EntrySet, 256> afterBlanks;
    EntrySet anyAfterBlanks;
    // The entries without a keyword, and those whose keyword follows the first character
    // directly (keywordStart 1) or after blanks (keywordStart 2).
    EntrySet withoutKeyword;
    EntrySet keywordAtOne;
    EntrySet keywordAtTwo;
    KeywordTrie keywords;
    // For a free text followed by the pattern byte b, freeTextStops[b] holds the bytes at which
    // the run must look closer: the separators it counts, the line ends, and what may close it.
    // Every other byte is simply captured.
    std::array<ByteSet, 256> freeTextStops;
};

struct MatchState {
    int prev = 0;   // folded character most recently consumed
    int count = 0;  // separators the next free text must still take
};

// One element applied to the folded character c.
[[gnu::always_inline]] inline Outcome applyElement(const CompiledPattern& p, int k, int c,
                                                   MatchState& state) {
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

// Elements that take exactly one character or fail, never holding or staying.
bool takesOneCharacter(unsigned char element) {
    return element != 0 && element != el::Number && element != el::FreeText &&
           element != el::Blanks && !(element >= el::FirstCount && element <= el::LastCount);
}

bool isPlainByte(unsigned char element) {
    return takesOneCharacter(element) && element != el::BlankOrComma && element != el::LineEnd &&
           element != el::Blank && element != el::CloseBracket && element != el::CommaOrLineEnd &&
           element != el::Separator;
}

// Whether the element accepts some number character (after which a number would hold).
bool acceptsNumberCharacter(const CompiledPattern& p, int k) {
    for (int c = 0; c < 256; ++c) {
        MatchState state;
        if (isNumberChar(c) && applyElement(p, k, c, state) == Outcome::Accept) return true;
    }
    return false;
}

void noteKeyword(CompiledPattern& p, int start) {
    p.keywordStart = start;
    int k = start;
    while (k < p.length && isPlainByte(p.bytes[static_cast<std::size_t>(k)])) ++k;
    p.keywordLength = k - start;
}

void classifyFollowingCharacters(CompiledTable& compiled, int i) {
    CompiledPattern& p = compiled.entries[static_cast<std::size_t>(i)];
    const unsigned char e0 = p.bytes[0];
    const unsigned char e1 = p.bytes[1];
    const unsigned char e2 = p.bytes[2];
    if (p.length >= 2 && takesOneCharacter(e0)) {
        if (isPlainByte(e1)) {
            compiled.bySecond[e1].add(i);
            noteKeyword(p, 1);
            return;
        }
        if (e1 == el::Number && !acceptsNumberCharacter(p, 0)) {
            compiled.numberSecond.add(i);
            return;
        }
        if (p.length >= 3 && e1 == el::Blanks && isPlainByte(e2)) {
            compiled.afterBlanks[e2].add(i);
            compiled.anyAfterBlanks.add(i);
            noteKeyword(p, 2);
            return;
        }
    }
    compiled.unfiltered.add(i);
}

CompiledTable compileTable(const PatternTable& table) {
    CompiledTable compiled;
    for (int next = 0; next < 256; ++next) {
        ByteSet& stops = compiled.freeTextStops[static_cast<std::size_t>(next)];
        for (int b = 0; b < 256; ++b)
            if (b == ';' || b == ',' || isLineEnd(b) || foldCase(b) == next ||
                (b == '@' && next == el::CloseBracket))
                stops.add(b);
    }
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
        classifyFollowingCharacters(compiled, i);
        if (p.keywordStart == 0) {
            compiled.withoutKeyword.add(i);
        } else {
            (p.keywordStart == 1 ? compiled.keywordAtOne : compiled.keywordAtTwo).add(i);
            compiled.keywords.add(&p.bytes[static_cast<std::size_t>(p.keywordStart)],
                                  p.keywordLength, i);
        }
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

[[gnu::always_inline]] inline const MatcherTables& matcherTables() {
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

// One attempt at an entry from the start position, one element step per character; true when
// its last element accepted. The cursor is then one past the last character read.
bool attemptEntryStepwise(const CompiledPattern& p, TextCursor& cursor, int start,
                          std::string& arguments) {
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

// The same attempt as attemptEntryStepwise, with the runs of a blank run, a number and a free
// text taken in a tight loop each, and a captured run appended to the arguments in one piece.
//
// With keywordOffset at or above 0 the entry's keyword is known to stand there (keywordFits), so
// the attempt starts right after it: its first element took the first character, a blank run
// between took the blanks, the keyword's bytes were accepted one by one, and none of it was
// captured.
bool attemptEntry(const CompiledPattern& p, const std::array<ByteSet, 256>& freeTextStops,
                  TextCursor& cursor, int start, int keywordOffset, std::string& arguments) {
    arguments.clear();
    MatchState state;
    bool hold = false;
    int raw = 0;
    int c = 0;
    const int last = p.length - 1;
    int k = 0;
    if (keywordOffset >= 0) {
        k = p.keywordStart + p.keywordLength;
        cursor.position = keywordOffset + p.keywordLength;
        state.prev = p.bytes[static_cast<std::size_t>(k - 1)];
        if (k == p.length) return true;
    } else {
        cursor.position = start;
    }
    auto separate = [&arguments] {
        if (!arguments.empty() && arguments.size() < ArgumentMaxLength && arguments.back() != ';')
            arguments.push_back(';');
    };
    // Appends the captured bytes data[from, to) as far as the arguments have room.
    auto capture = [&arguments, &cursor](int from, int to) {
        if (arguments.size() >= ArgumentMaxLength) return;
        const std::size_t room = ArgumentMaxLength - arguments.size();
        const std::size_t length = static_cast<std::size_t>(to - from);
        arguments.append(reinterpret_cast<const char*>(cursor.data) + from,
                         length < room ? length : room);
    };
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
                separate();
                state.prev = c;
                ++k;
                continue;
            case Outcome::Stay:
                // A blank run: the first blank adds the separator, the rest add nothing more.
                separate();
                do {
                    state.prev = c;
                    c = foldCase(cursor.read());
                } while (c != EndMarker && isBlankOrLineEnd(c));
                // The blank run holds on what follows it.
                hold = true;
                ++k;
                continue;
            case Outcome::Capture:
                break;
        }
        // A captured run. Captured characters are never line ends, so they are bytes of the text
        // and lie one after another in it.
        const int runStart = cursor.position - 1;
        if (p.bytes[static_cast<std::size_t>(k)] == el::Number) {
            int runEnd = runStart;
            do {
                state.prev = c;
                runEnd = cursor.position;
                c = foldCase(cursor.read());
            } while (isNumberChar(c));
            capture(runStart, runEnd);
            // The character after the number goes to the next element.
            hold = true;
            ++k;
            continue;
        }
        const unsigned char next = p.bytes[static_cast<std::size_t>(k) + 1];
        const bool greedy = p.greedy[static_cast<std::size_t>(k)];
        const ByteSet& stops = freeTextStops[next];
        int runEnd = runStart;
        for (;;) {
            if (c == ';' || c == ',') --state.count;
            state.prev = c;
            // The bytes up to the next one the run must look at are captured as they come.
            int at = cursor.position;
            while (at < cursor.length && !stops.has(cursor.data[at])) ++at;
            if (at != cursor.position) {
                state.prev = foldCase(cursor.data[at - 1]);
                cursor.position = at;
            }
            runEnd = cursor.position;
            c = foldCase(cursor.read());
            if (!greedy && state.count <= 0 &&
                (c == next || (c == '@' && next == el::CloseBracket)))
                break;
            if (isLineEnd(c)) break;
        }
        capture(runStart, runEnd);
        // A line end right after captured text holds like the closing byte does.
        hold = true;
        ++k;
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
[[gnu::always_inline]] inline std::uint64_t bitRange(int lo, int hi) {
    if (lo > hi) return 0;
    const std::uint64_t upTo = hi >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (hi + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << lo) - 1);
}

// The entries first..last, both within 0..91.
// Whether the text from offset on starts with the entry's keyword (letters folded).
bool keywordFits(const CompiledPattern& p, const TextCursor& cursor, int offset) {
    if (offset + p.keywordLength > cursor.length) return false;
    for (int j = 0; j < p.keywordLength; ++j)
        if (foldCase(cursor.data[offset + j]) !=
            p.bytes[static_cast<std::size_t>(p.keywordStart + j)])
            return false;
    return true;
}

[[gnu::always_inline]] inline EntrySet rangeSet(int first, int last) {
    EntrySet set;
    set.low = bitRange(first, last < 63 ? last : 63);
    set.high = bitRange(first > 64 ? first - 64 : 0, last - 64);
    return set;
}

int clampIndex(int i) {
    return i < 0 ? 0 : (i >= CommandCodeCount ? CommandCodeCount - 1 : i);
}

}  // namespace

int matchCommand(TextBuffer& text, DialectTable which, std::string& arguments, int first,
                 int last) {
    if (first > last || last < 0 || first >= CommandCodeCount) return NoMatch;
    first = clampIndex(first);
    last = clampIndex(last);
    const CompiledTable& table =
        which == DialectTable::Csv ? matcherTables().csv : matcherTables().rw;
    const int entryPosition = text.getPosition();
    const int start = entryPosition - 1;
    TextCursor cursor = cursorOn(text);

    // Every attempt sees the same first character; only the entries that get past it are tried.
    cursor.position = start;
    const int firstChar = foldCase(cursor.read());
    EntrySet possible =
        table.candidates[static_cast<std::size_t>(firstChar)] & rangeSet(first, last);
    // Where a keyword would stand: right after the first character, or after the blanks
    // that follow it.
    const bool filtered = !isEmpty(possible) && cursor.reading;
    int keywordOffsets[3] = {0, 0, 0};
    bool keywordsChecked = false;
    if (filtered) {
        // The characters after the first rule out most of the rest.
        keywordOffsets[1] = cursor.position;
        const int second = foldCase(cursor.read());
        EntrySet allowed = table.unfiltered | table.bySecond[static_cast<std::size_t>(second)];
        if (isNumberChar(second)) allowed = allowed | table.numberSecond;
        if (!isEmpty(possible & table.anyAfterBlanks)) {
            int afterBlanks = second;
            keywordOffsets[2] = keywordOffsets[1];
            while (afterBlanks != EndMarker && isBlankOrLineEnd(afterBlanks)) {
                keywordOffsets[2] = cursor.position;
                afterBlanks = foldCase(cursor.read());
            }
            allowed = allowed | table.afterBlanks[static_cast<std::size_t>(afterBlanks)];
        }
        possible = possible & allowed;
        // Of the entries with a keyword, only those whose keyword stands where it must.
        if (table.keywords.usable()) {
            const auto fold = [](unsigned char b) { return foldCase(b); };
            EntrySet fits = table.withoutKeyword;
            if (!isEmpty(possible & table.keywordAtOne))
                fits =
                    fits | (table.keywordAtOne & table.keywords.fitting(cursor.data, cursor.length,
                                                                        keywordOffsets[1], fold));
            if (!isEmpty(possible & table.keywordAtTwo))
                fits =
                    fits | (table.keywordAtTwo & table.keywords.fitting(cursor.data, cursor.length,
                                                                        keywordOffsets[2], fold));
            possible = possible & fits;
            keywordsChecked = true;
        }
    }
    std::uint64_t words[2] = {possible.low, possible.high};
    for (int w = 0; w < 2; ++w) {
        while (words[w] != 0) {
            const int i = w * 64 + std::countr_zero(words[w]);
            words[w] &= words[w] - 1;
            const CompiledPattern& entry = table.entries[static_cast<std::size_t>(i)];
            int keywordOffset = -1;
            if (filtered && entry.keywordStart != 0) {
                keywordOffset = keywordOffsets[entry.keywordStart];
                if (!keywordsChecked && !keywordFits(entry, cursor, keywordOffset)) continue;
            }
            if (attemptEntry(entry, table.freeTextStops, cursor, start, keywordOffset, arguments)) {
                finishMatch(text, cursor);
                return i;
            }
        }
    }
    text.setPosition(entryPosition, SeekOrigin::Start);
    return NoMatch;
}

MatchStartFilter::MatchStartFilter(DialectTable which, int first, int last) {
    if (first > last || last < 0 || first >= CommandCodeCount) return;
    const CompiledTable& table =
        which == DialectTable::Csv ? matcherTables().csv : matcherTables().rw;
    const EntrySet range = rangeSet(clampIndex(first), clampIndex(last));
    for (int f = 0; f < 256; ++f) {
        const EntrySet possible = table.candidates[static_cast<std::size_t>(foldCase(f))] & range;
        if (isEmpty(possible)) continue;
        for (int n = 0; n < 256; ++n) {
            // As matchCommand narrows the candidates by the second character; the entries that
            // look past blanks are kept whatever follows.
            const int second = foldCase(n);
            EntrySet allowed = table.unfiltered | table.anyAfterBlanks |
                               table.bySecond[static_cast<std::size_t>(second)];
            if (isNumberChar(second)) allowed = allowed | table.numberSecond;
            if (isEmpty(possible & allowed)) continue;
            const unsigned index = (static_cast<unsigned>(f) << 8) | static_cast<unsigned>(n);
            bits_[index >> 6] |= std::uint64_t{1} << (index & 63);
        }
    }
}

int matchCommandTryingEveryEntry(TextBuffer& text, DialectTable which, std::string& arguments,
                                 int first, int last) {
    const CompiledTable& table =
        which == DialectTable::Csv ? matcherTables().csv : matcherTables().rw;
    const int entryPosition = text.getPosition();
    const int start = entryPosition - 1;
    TextCursor cursor = cursorOn(text);
    for (int i = first; i <= last; ++i) {
        if (i < 0 || i >= CommandCodeCount) continue;
        const CompiledPattern& p = table.entries[static_cast<std::size_t>(i)];
        if (p.length == 0) continue;
        if (attemptEntryStepwise(p, cursor, start, arguments)) {
            finishMatch(text, cursor);
            return i;
        }
    }
    text.setPosition(entryPosition, SeekOrigin::Start);
    return NoMatch;
}

}  // namespace zendrik
