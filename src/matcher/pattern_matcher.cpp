#include "matcher/pattern_matcher.h"

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "matcher/pattern_tables.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

// The characters a blank run takes: the blanks and line ends, but not the end of the text.
constexpr bool isBlankRunCharacter(int c) {
    return c != EndMarker && isBlankOrLineEnd(c);
}

// isBlankRunCharacter of every character (0..255, the end marker among them), for the steps that
// skip blank runs.
constexpr std::array<bool, 256> BlankRunCharacters = [] {
    std::array<bool, 256> characters{};
    for (int c = 0; c < 256; ++c) characters[static_cast<std::size_t>(c)] = isBlankRunCharacter(c);
    return characters;
}();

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

// What an entry's elements become once the table is compiled: an element that takes exactly
// one character (OneOf), a run of two or more plain bytes (Literal), or one of the elements that
// take runs or none at all.
enum class StepKind : std::uint8_t { OneOf, Literal, Blanks, Number, FreeText, Count };

struct Step {
    StepKind kind = StepKind::OneOf;
    // OneOf: the element byte (its accepted characters are in CompiledTable::oneOf); Count: the
    // separators to take; FreeText: the pattern byte after the free text.
    unsigned char element = 0;
    // Literal: the run's bytes in CompiledPattern::bytes.
    std::uint8_t literalStart = 0;
    std::uint8_t literalLength = 0;
    bool last = false;    // the step's final element is the pattern's last
    bool greedy = false;  // FreeText: runs past its closing byte (see isOpenElement)
    // FreeText: its table in CompiledTable::closingStops.
    std::uint8_t closingStops = 0;
    // OneOf: its table in CompiledTable::acceptedBytes (the element byte).
    std::uint8_t accepts = 0;
};

// The fixed step sequences an attempt may run instead of the generic loop (see attemptFrom).
enum class SequenceKind : std::uint8_t {
    Steps,
    NumberBetweenOnes,
    BlankThenText,
    BracketedText,
    TextThenOne,
    BracketedNumbers
};

struct CompiledPattern {
    std::array<unsigned char, PatternEntrySize> bytes{};  // zero-padded
    int length = 0;
    std::array<Step, PatternEntrySize> steps{};
    int stepCount = 0;
    // The step that starts at each element, for the elements that start one.
    std::array<std::uint8_t, PatternEntrySize> stepAt{};
    // The run of plain bytes (a keyword) that must follow the first element directly
    // (keywordStart 1) or after a blank run (keywordStart 2); keywordStart 0 when there is none.
    int keywordStart = 0;
    int keywordLength = 0;
    // With a keyword: its last byte (the character an attempt after it has consumed last), and
    // whether it ends the pattern.
    unsigned char keywordLast = 0;
    bool endsWithKeyword = false;
    // Per element: a free text here runs past its closing byte (see isOpenElement).
    std::array<bool, PatternEntrySize> greedy{};
    // The step an attempt starts at (right after the keyword, when there is one), and how the
    // steps from there on run.
    int attemptStep = 0;
    SequenceKind sequence = SequenceKind::Steps;
    // A number between two elements that take one character each, and nothing else: once the
    // candidates are narrowed by the number run and the character after it, the entry matches.
    bool matchedByNumberRun = false;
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
    bool contains(int i) const { return ((i < 64 ? low >> i : high >> (i - 64)) & 1u) != 0; }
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
// The lowest entry of a set that is not empty.
int lowestEntry(const EntrySet& set) {
    return set.low != 0 ? std::countr_zero(set.low) : 64 + std::countr_zero(set.high);
}

using ByteFlags = std::array<bool, 256>;

// The bytes at which a free text that has taken its separators stops: as a table, and as lanes of
// sixteen copies of each (the last one repeated to fill them), so that sixteen bytes of the text
// are looked at in one go. A free text stops at the line ends and at most two more bytes (a
// closing byte and its capital, or ")" and "@"), which the lanes have room for; wideFrom: how
// many bytes must follow a place, besides the NUL after the text, for the lanes to be read there
// (none are where there would be too many bytes for them). Each takes a power of two of bytes,
// so that finding one is a shift.
struct alignas(512) FreeTextStops {
    static constexpr std::size_t Count = 6;
    static constexpr std::size_t Width = 16;
    ByteFlags flags;
    alignas(Width) std::array<std::array<unsigned char, Width>, Count> lanes{};
    int wideFrom = std::numeric_limits<int>::max();

    explicit FreeTextStops(const ByteFlags& stops) : flags(stops) {
        std::size_t count = 0;
        for (std::size_t b = 0; b < stops.size(); ++b) {
            if (!stops[b]) continue;
            if (count == Count) return;
            lanes[count++].fill(static_cast<unsigned char>(b));
        }
        if (count == 0) return;
        for (std::size_t i = count; i < Count; ++i) lanes[i] = lanes[count - 1];
        wideFrom = static_cast<int>(Width) - 1;
    }
};

struct ByteSet {
    std::array<std::uint64_t, 4> bits{};
    void add(int b) { bits[static_cast<std::size_t>(b) >> 6] |= std::uint64_t{1} << (b & 63); }
    bool has(unsigned char b) const { return (bits[b >> 6] >> (b & 63)) & 1u; }
    // Calls f with every byte of the set, in increasing order.
    template <typename F>
    void forEach(F f) const {
        for (std::size_t w = 0; w < bits.size(); ++w)
            for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
                f(static_cast<std::size_t>(w * 64 +
                                           static_cast<std::size_t>(std::countr_zero(word))));
    }
};

// The keywords of a table as a tree of their folded bytes: walking the text from where a keyword
// would stand gives, in one pass, every entry whose keyword the text starts with.
class KeywordTrie {
  public:
    // A power of two, so that the node of a row is a shift away; both tables use fewer classes.
    static constexpr std::size_t MaxByteClasses = 32;
    // The nodes the walk's tables have room for; a tree with more is not used (see usable).
    static constexpr std::size_t MaxNodes = 512;

    void add(const unsigned char* keyword, int length, int entry) {
        if (nodes_.empty()) nodes_.emplace_back();
        std::size_t node = 0;
        for (int j = 0; j < length; ++j) {
            std::uint8_t& byteClass = classes_[keyword[j]];
            if (byteClass == 0) {
                if (static_cast<std::size_t>(classCount_) + 1 >= MaxByteClasses) {
                    usable_ = false;
                    return;
                }
                byteClass = static_cast<std::uint8_t>(++classCount_);
                // The text's bytes are looked up as they stand: both cases of a letter. Only the
                // byte itself and its capital can fold to it.
                for (const int b : {int{keyword[j]}, keyword[j] - 'a' + 'A'})
                    if (b >= 0 && b < 256 && foldCase(b) == keyword[j])
                        textClasses_[static_cast<std::size_t>(b)] = byteClass;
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
    // Notes of an entry already added that its keyword is followed by a blank run and then an
    // element that takes one character (as in "freeobj(" or "rail("). The entries of one node
    // noted so share one such element; an entry with another one is left unnoted.
    void noteBracket(const unsigned char* keyword, int length, int entry, unsigned char element) {
        std::size_t node = 0;
        for (int j = 0; j < length; ++j) node = nodes_[node].children[classes_[keyword[j]]];
        Node& end = nodes_[node];
        if (end.bracket != 0 && end.bracket != element) return;
        end.bracket = element;
        end.bracketed.add(entry);
    }
    // Once every keyword is in: what fitting returns at each node. The notes are kept only where
    // the keyword also ends an entry without one: ruling the noted entries out spares the
    // attempts that fail before that entry is tried. Where no such entry is, the check would
    // cost more than it spares.
    void finish() {
        for (Node& node : nodes_) {
            const EntrySet others{node.ends.low & ~node.bracketed.low,
                                  node.ends.high & ~node.bracketed.high};
            if (isEmpty(others)) {
                node.bracketed = EntrySet{};
                node.bracket = 0;
            }
        }
        // The walk's table: per node a row of its children by byte class, each child given by
        // where its own row starts. No node has a child of class 0 (no byte's class), so the
        // walk stops there on its own.
        static_assert(MaxNodes * MaxByteClasses - 1 <= MaxRowStart);
        if (nodes_.size() > MaxNodes) {
            usable_ = false;
            return;
        }
        // A child comes after its parent in nodes_, so one pass forward sees every parent's
        // upTo complete before it goes on to the children.
        for (std::size_t n = 0; n < nodes_.size(); ++n) {
            // Classes past the last one given out have no children.
            for (std::size_t c = 1; c <= static_cast<std::size_t>(classCount_); ++c) {
                const std::uint16_t child = nodes_[n].children[c];
                if (child == 0) continue;
                nodes_[child].upTo = nodes_[n].upTo | nodes_[child].ends;
                rows_[n * MaxByteClasses + c] = static_cast<RowStart>(child * MaxByteClasses);
            }
        }
        for (std::size_t n = 0; n < nodes_.size(); ++n) {
            const Node& node = nodes_[n];
            // The noted entries all end here, so they are all among upTo; where none is noted,
            // the element is 0 (see noteBracket and above).
            const EntrySet unnoted{node.upTo.low & ~node.bracketed.low,
                                   node.upTo.high & ~node.bracketed.high};
            fits_[n] = Fit{node.upTo, unnoted, node.bracket};
        }
    }
    bool usable() const { return usable_ && !nodes_.empty(); }
    // What the text from a position on fits: the entries whose keyword (letters folded) it
    // starts with; the same less the noted ones of those with the longest such keyword, with
    // their element (0 where none is noted). A fit takes a power of two of bytes, so that the fit
    // of a node is found from where its row starts by a shift.
    struct alignas(64) Fit {
        EntrySet entries;
        EntrySet unnoted;
        unsigned char bracket = 0;
    };
    // The fit of the text from `at` on, which is left where the longest keyword ends. The text
    // ends in a NUL, which is in no keyword.
    const Fit& fitting(const unsigned char*& at) const { return fits_[walk(at)]; }

  private:
    // The node of the longest keyword the text from `at` on starts with; `at` is left where it
    // ends.
    std::size_t walk(const unsigned char*& at) const {
        std::size_t row = 0;
        // Two bytes a round. A byte with a child is no NUL, so the text goes on after it.
        for (;;) {
            const std::size_t child = rows_[row + textClasses_[at[0]]];
            if (child == 0) break;
            const std::size_t grandchild = rows_[child + textClasses_[at[1]]];
            if (grandchild == 0) {
                row = child;
                ++at;
                break;
            }
            row = grandchild;
            at += 2;
        }
        return row / MaxByteClasses;
    }

    // Where a row starts in rows_, as rows_ holds it: a word as wide as the walk's index, which
    // the walk then uses as it stands.
    using RowStart = std::uint32_t;
    static constexpr std::size_t MaxRowStart = 0xFFFFFFFF;

    struct Node {
        std::array<std::uint16_t, MaxByteClasses> children{};
        EntrySet ends;              // the entries whose keyword ends here
        EntrySet upTo;              // the entries whose keyword ends here or at a node before it
        EntrySet bracketed;         // see noteBracket
        unsigned char bracket = 0;  // their element
    };
    // The class of each keyword byte, and of each text byte (that folds to a keyword byte).
    std::array<std::uint8_t, 256> classes_{};
    std::array<std::uint8_t, 256> textClasses_{};
    int classCount_ = 0;
    bool usable_ = true;
    std::vector<Node> nodes_;
    // What the walk reads, filled in by finish: per node a row of its children (see finish), and
    // what fitting gives at the node.
    std::array<RowStart, MaxNodes * MaxByteClasses> rows_{};
    std::array<Fit, MaxNodes> fits_{};
};

}  // namespace

// A table's entries compiled for matching (declared in pattern_matcher.h, for the range
// matchers, which keep a reference to theirs).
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
    // What the second character (folded) allows of them at once: the unfiltered entries, its
    // bySecond entries and, for a number character, the numberSecond entries.
    std::array<EntrySet, 256> followers;
    // The numberSecond entries whose third element takes exactly one character: the number
    // takes the whole run of number characters from the second on, and the character after the
    // run must be taken by that element. afterNumber[c] holds those that take c (folded).
    EntrySet numberThenOne;
    std::array<EntrySet, 256> afterNumber;
    // The entries whose match the number run and the character after it decide (see
    // CompiledPattern::matchedByNumberRun).
    EntrySet matchedByNumberRun;
    // The entries without a keyword, and those whose keyword follows the first character
    // directly (keywordStart 1) or after blanks (keywordStart 2).
    EntrySet withoutKeyword;
    EntrySet keywordAtOne;
    EntrySet keywordAtTwo;
    KeywordTrie keywords;
    bool keywordsUsable = false;
    // The bytes at which a free text run must look closer; every other byte is simply
    // captured. While it must still take separators: the separators and the line ends
    // (countingStops). Once it has taken them: the line ends and the bytes that close it, one
    // table for each closing byte in use (closingStops, a greedy run's has the line ends only).
    ByteFlags countingStops{};
    std::vector<FreeTextStops> closingStops;
    // For an element byte that takes exactly one character, the (folded) characters it accepts,
    // and the same as a table of the bytes that fold to them (the end marker among them), which
    // the steps look up by the element byte, without folding.
    std::array<ByteSet, 256> oneOf;
    std::array<ByteFlags, 256> acceptedBytes{};
};

namespace {

// What compiling a table works out once and looks up again: which element bytes already have
// their accepted characters in CompiledTable::oneOf, and the closingStops table of each closing
// byte, for a free text that stops at it and for a greedy one (-1 while not yet built).
struct CompileMemo {
    std::array<bool, 256> oneOfKnown{};
    std::array<std::array<int, 2>, 256> closingStopsIndex = [] {
        std::array<std::array<int, 2>, 256> unset{};
        for (auto& pair : unset) pair = {-1, -1};
        return unset;
    }();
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
            if (isNumberCharacter(c)) return Outcome::Capture;
            return isNumberCharacter(state.prev) ? Outcome::Hold : Outcome::Fail;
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

// The characters (as the text holds them) that the entry's element k, one that takes exactly one
// character, accepts. They depend on the element byte alone, so they are worked out once per
// byte, into CompiledTable::oneOf.
// Also gives CompiledTable::acceptedBytes its table of the element's bytes.
const ByteSet& acceptedCharacters(CompiledTable& compiled, CompileMemo& memo,
                                  const CompiledPattern& p, int k) {
    const unsigned char element = p.bytes[static_cast<std::size_t>(k)];
    ByteSet& accepted = compiled.oneOf[element];
    if (memo.oneOfKnown[element]) return accepted;
    memo.oneOfKnown[element] = true;
    if (isPlainByte(element)) {
        // A plain byte accepts itself and nothing else.
        accepted.add(element);
    } else {
        for (int c = 0; c < 256; ++c) {
            MatchState state;
            if (applyElement(p, k, c, state) == Outcome::Accept) accepted.add(c);
        }
    }
    ByteFlags bytes{};
    for (int b = 0; b < 256; ++b)
        bytes[static_cast<std::size_t>(b)] = accepted.has(static_cast<unsigned char>(foldCase(b)));
    compiled.acceptedBytes[element] = bytes;
    return accepted;
}

// Whether a set of characters holds a number character (after which a number would hold).
bool hasNumberCharacter(const ByteSet& set) {
    for (int c = 0; c < 256; ++c)
        if (isNumberCharacter(c) && set.has(static_cast<unsigned char>(c))) return true;
    return false;
}

void noteKeyword(CompiledPattern& p, int start) {
    p.keywordStart = start;
    int k = start;
    while (k < p.length && isPlainByte(p.bytes[static_cast<std::size_t>(k)])) ++k;
    p.keywordLength = k - start;
}

void classifyFollowingCharacters(CompiledTable& compiled, CompileMemo& memo, int i) {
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
        if (e1 == el::Number && !hasNumberCharacter(acceptedCharacters(compiled, memo, p, 0))) {
            compiled.numberSecond.add(i);
            if (p.length >= 3 && takesOneCharacter(e2)) {
                compiled.numberThenOne.add(i);
                acceptedCharacters(compiled, memo, p, 2).forEach([&](std::size_t c) {
                    compiled.afterNumber[c].add(i);
                });
            }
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

// Adds the closingStops table of a free text closed by the pattern byte `next`, unless an equal
// one is there already, and gives its index.
int buildClosingStops(CompiledTable& compiled, unsigned char next, bool greedy) {
    ByteFlags stops{};
    for (int b = 0; b < 256; ++b)
        stops[static_cast<std::size_t>(b)] =
            isLineEnd(b) ||
            (!greedy && (foldCase(b) == next || (b == '@' && next == el::CloseBracket)));
    for (std::size_t i = 0; i < compiled.closingStops.size(); ++i)
        if (compiled.closingStops[i].flags == stops) return static_cast<int>(i);
    compiled.closingStops.emplace_back(stops);
    return static_cast<int>(compiled.closingStops.size() - 1);
}

// The index of the closingStops table of a free text closed by the pattern byte `next`.
std::uint8_t closingStopsFor(CompiledTable& compiled, CompileMemo& memo, unsigned char next,
                             bool greedy) {
    int& known = memo.closingStopsIndex[next][greedy ? 1 : 0];
    if (known < 0) known = buildClosingStops(compiled, next, greedy);
    return static_cast<std::uint8_t>(known);
}

// Turns the entry's elements into steps: the first element on its own (the filters in
// matchCommand start after it), then every run of plain bytes as one step.
void compileSteps(CompiledTable& compiled, CompileMemo& memo, CompiledPattern& p) {
    int k = 0;
    while (k < p.length) {
        Step step;
        const unsigned char element = p.bytes[static_cast<std::size_t>(k)];
        int end = k + 1;  // one past the step's last element
        if (k > 0 && isPlainByte(element)) {
            while (end < p.length && isPlainByte(p.bytes[static_cast<std::size_t>(end)])) ++end;
        }
        if (end - k >= 2) {
            step.kind = StepKind::Literal;
            step.literalStart = static_cast<std::uint8_t>(k);
            step.literalLength = static_cast<std::uint8_t>(end - k);
        } else if (takesOneCharacter(element)) {
            step.kind = StepKind::OneOf;
            step.element = element;
            acceptedCharacters(compiled, memo, p, k);
            step.accepts = element;
        } else if (element == el::Blanks) {
            step.kind = StepKind::Blanks;
        } else if (element == el::Number) {
            step.kind = StepKind::Number;
        } else if (element == el::FreeText) {
            step.kind = StepKind::FreeText;
            step.element = p.bytes[static_cast<std::size_t>(k) + 1];
            step.greedy = p.greedy[static_cast<std::size_t>(k)];
            step.closingStops = closingStopsFor(compiled, memo, step.element, step.greedy);
        } else {
            step.kind = StepKind::Count;
            step.element = static_cast<unsigned char>(element - '0');
        }
        step.last = end == p.length;
        p.stepAt[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(p.stepCount);
        p.steps[static_cast<std::size_t>(p.stepCount++)] = step;
        k = end;
    }
}

// The step sequences that most commands end in, from where their attempt starts (after the
// keyword, or at the first element): a position, the commands of the comma dialect, those of
// the sectioned dialect with their bracket, and the template's random number.
template <StepKind... Kinds>
struct StepSequence {
    static constexpr std::array<StepKind, sizeof...(Kinds)> kinds{Kinds...};
};
using NumberBetweenOnes = StepSequence<StepKind::OneOf, StepKind::Number, StepKind::OneOf>;
using BlankThenText =
    StepSequence<StepKind::OneOf, StepKind::Blanks, StepKind::FreeText, StepKind::OneOf>;
using BracketedText =
    StepSequence<StepKind::Blanks, StepKind::OneOf, StepKind::FreeText, StepKind::OneOf>;
using TextThenOne = StepSequence<StepKind::FreeText, StepKind::OneOf>;
// Two numbers in brackets, blanks allowed around each piece.
using BracketedNumbers =
    StepSequence<StepKind::Blanks, StepKind::OneOf, StepKind::Blanks, StepKind::Number,
                 StepKind::Blanks, StepKind::OneOf, StepKind::Blanks, StepKind::Number,
                 StepKind::Blanks, StepKind::OneOf>;

template <class Sequence>
bool hasSequence(const CompiledPattern& p, int step) {
    if (p.stepCount - step != static_cast<int>(Sequence::kinds.size())) return false;
    for (std::size_t i = 0; i < Sequence::kinds.size(); ++i)
        if (p.steps[static_cast<std::size_t>(step) + i].kind != Sequence::kinds[i]) return false;
    return true;
}

// Which of the sequences above an entry's attempt runs.
SequenceKind sequenceOf(const CompiledPattern& p, int step) {
    if (hasSequence<NumberBetweenOnes>(p, step)) return SequenceKind::NumberBetweenOnes;
    if (hasSequence<BlankThenText>(p, step)) return SequenceKind::BlankThenText;
    if (hasSequence<BracketedText>(p, step)) return SequenceKind::BracketedText;
    if (hasSequence<TextThenOne>(p, step)) return SequenceKind::TextThenOne;
    if (hasSequence<BracketedNumbers>(p, step)) return SequenceKind::BracketedNumbers;
    return SequenceKind::Steps;
}

// Notes in the keyword tree an entry whose keyword a blank run and an element that takes one
// character follow.
void noteBracket(CompiledTable& compiled, const CompiledPattern& p, int i) {
    const int keywordEnd = p.keywordStart + p.keywordLength;
    if (keywordEnd + 1 >= p.length) return;
    const std::size_t step = p.stepAt[static_cast<std::size_t>(keywordEnd)];
    if (p.steps[step].kind != StepKind::Blanks || p.steps[step + 1].kind != StepKind::OneOf) return;
    compiled.keywords.noteBracket(&p.bytes[static_cast<std::size_t>(p.keywordStart)],
                                  p.keywordLength, i, p.steps[step + 1].element);
}

CompiledTable compileTable(const PatternTable& table) {
    CompiledTable compiled;
    CompileMemo memo;
    for (int b = 0; b < 256; ++b)
        compiled.countingStops[static_cast<std::size_t>(b)] = b == ';' || b == ',' || isLineEnd(b);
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
        compileSteps(compiled, memo, p);
        classifyFollowingCharacters(compiled, memo, i);
        if (p.keywordStart == 0) {
            compiled.withoutKeyword.add(i);
        } else {
            (p.keywordStart == 1 ? compiled.keywordAtOne : compiled.keywordAtTwo).add(i);
            compiled.keywords.add(&p.bytes[static_cast<std::size_t>(p.keywordStart)],
                                  p.keywordLength, i);
            noteBracket(compiled, p, i);
            const int keywordEnd = p.keywordStart + p.keywordLength;
            p.keywordLast = p.bytes[static_cast<std::size_t>(keywordEnd - 1)];
            p.endsWithKeyword = keywordEnd == p.length;
            if (keywordEnd < p.length)
                p.attemptStep = p.stepAt[static_cast<std::size_t>(keywordEnd)];
        }
        // An entry that ends with its keyword has no steps left to run after it.
        p.sequence = p.endsWithKeyword ? SequenceKind::Steps : sequenceOf(p, p.attemptStep);
        p.matchedByNumberRun = p.keywordStart == 0 &&
                               p.sequence == SequenceKind::NumberBetweenOnes &&
                               compiled.numberThenOne.contains(i);
        if (p.matchedByNumberRun) compiled.matchedByNumberRun.add(i);
        // A first element that takes one character gets past exactly the characters it accepts.
        if (takesOneCharacter(p.bytes[0])) {
            acceptedCharacters(compiled, memo, p, 0).forEach([&](std::size_t c) {
                compiled.candidates[c].add(i);
            });
        } else {
            for (int c = 0; c < 256; ++c)
                if (consumesFirstCharacter(p, c))
                    compiled.candidates[static_cast<std::size_t>(c)].add(i);
        }
    }
    for (int c = 0; c < 256; ++c) {
        EntrySet& followers = compiled.followers[static_cast<std::size_t>(c)];
        followers = compiled.unfiltered | compiled.bySecond[static_cast<std::size_t>(c)];
        if (isNumberCharacter(c)) followers = followers | compiled.numberSecond;
    }
    compiled.keywords.finish();
    compiled.keywordsUsable = compiled.keywords.usable();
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

// What a successful attempt put into the arguments, in order: separators and spans of the
// text. The argument string is built from them only once the whole entry has matched.
class Captures {
  public:
    void separator() {
        // A separator goes in only after something and never twice in a row, so one that
        // follows nothing or another separator would add nothing.
        if (count_ != 0 && pieces_[count_ - 1].from >= 0) pieces_[count_++] = Piece{-1, 0};
    }
    void span(int from, int to) { pieces_[count_++] = Piece{from, to}; }
    void clear() { count_ = 0; }
    // The arguments as the element steps would have appended them one character at a time:
    // every piece cut off at ArgumentMaxLength, a separator only after a character other than
    // a separator.
    void appendTo(std::string& arguments, const unsigned char* data) const {
        arguments.clear();
        for (std::size_t i = 0; i < count_; ++i) {
            const Piece& piece = pieces_[i];
            if (arguments.size() >= ArgumentMaxLength) return;
            if (piece.from < 0) {
                if (arguments.back() != ';') arguments.push_back(';');
                continue;
            }
            const std::size_t room = ArgumentMaxLength - arguments.size();
            const auto length = static_cast<std::size_t>(piece.to - piece.from);
            arguments.append(reinterpret_cast<const char*>(data) + piece.from,
                             length < room ? length : room);
        }
    }

    // The same arguments for a range matcher's caller: a lone span is the piece of the text,
    // cut off at ArgumentMaxLength as appendTo would cut it.
    void giveTo(MatchedArguments& arguments, const unsigned char* data) const {
        if (count_ == 1 && pieces_[0].from >= 0) {
            const auto length = static_cast<std::size_t>(pieces_[0].to - pieces_[0].from);
            arguments.text =
                std::string_view(reinterpret_cast<const char*>(data) + pieces_[0].from,
                                 length < ArgumentMaxLength ? length : ArgumentMaxLength);
            return;
        }
        appendTo(arguments.storage, data);
        arguments.text = arguments.storage;
    }

  private:
    struct Piece {
        int from;  // -1 for a separator
        int to;
    };
    // Every step adds at most one piece. Only the first count_ are ever read, so the rest is
    // left unset: the attempts that fail would otherwise pay for clearing it.
    std::array<Piece, PatternEntrySize> pieces_;
    std::size_t count_ = 0;
};

// The character at a position (0 or more), as TextBuffer::readChar gives it: the end marker at
// the end of the text.
[[gnu::always_inline]] inline int characterAt(const unsigned char* data, int length, int at) {
    return at < length ? data[at] : EndMarker;
}

// Taking a character moves on by one, except at the end, which is read again and again (and
// from the NUL in front of the text to its first byte).
[[gnu::always_inline]] inline int nextPosition(int length, int at) {
    return at < length ? at + 1 : length;
}

// The first byte from `run` on that `stops` holds, four bytes a round: the bytes are read in
// order and none past that one, so a stop byte that ends the text ends the scan there.
[[gnu::always_inline]] inline const unsigned char* skipToStop(const ByteFlags& stops,
                                                              const unsigned char* run) {
    for (;; run += 4) {
        if (stops[run[0]]) return run;
        if (stops[run[1]]) return run + 1;
        if (stops[run[2]]) return run + 2;
        if (stops[run[3]]) return run + 3;
    }
}

// What a step did: failed, took the pattern's last element (the entry matched), or left the
// attempt to the next step.
enum class StepOutcome : std::uint8_t { Fail, Matched, Next };

// Where an attempt stands while its steps run: the position of the next character, the folded
// character consumed last, the separators a free text must still take.
struct StepState {
    int position;
    int prev;
    int count;
};

// One compiled step over the text's bytes, from a position of 0 or more. The generic loop and the
// fixed step sequences below both run the steps through this, so they cannot differ.
template <StepKind Kind>
[[gnu::always_inline]] inline StepOutcome runStep(const CompiledPattern& p, const Step& s,
                                                  const CompiledTable& table,
                                                  const unsigned char* data, int length,
                                                  StepState& st, Captures& captures) {
    if constexpr (Kind == StepKind::OneOf) {
        const int c = characterAt(data, length, st.position);
        if (!table.acceptedBytes[s.accepts][static_cast<std::size_t>(c)]) return StepOutcome::Fail;
        st.prev = foldCase(c);
        st.position = nextPosition(length, st.position);
        if (s.last) return StepOutcome::Matched;
        captures.separator();
        return StepOutcome::Next;
    } else if constexpr (Kind == StepKind::Literal) {
        // Plain bytes are never the end marker: the whole run lies in the text.
        if (length - st.position < s.literalLength) return StepOutcome::Fail;
        const unsigned char* expected = &p.bytes[s.literalStart];
        for (int j = 0; j < s.literalLength; ++j)
            if (foldCase(data[st.position + j]) != expected[j]) return StepOutcome::Fail;
        st.position += s.literalLength;
        st.prev = expected[s.literalLength - 1];
        // Every byte of the run but a final last one adds a separator; they collapse.
        captures.separator();
        return s.last ? StepOutcome::Matched : StepOutcome::Next;
    } else if constexpr (Kind == StepKind::Blanks) {
        int c = characterAt(data, length, st.position);
        if (BlankRunCharacters[static_cast<std::size_t>(c)]) {
            captures.separator();
            do {
                st.prev = c;
                st.position = nextPosition(length, st.position);
                c = characterAt(data, length, st.position);
            } while (BlankRunCharacters[static_cast<std::size_t>(c)]);
        }
        return StepOutcome::Next;
    } else if constexpr (Kind == StepKind::Number) {
        // Number characters are no letters, so folding changes none of them.
        if (isNumberCharacter(characterAt(data, length, st.position))) {
            const int from = st.position;
            int position = from;
            // The NUL after the text's last byte ends the run there.
            do ++position;
            while (isNumberCharacter(data[position]));
            st.position = position;
            st.prev = data[position - 1];
            captures.span(from, position);
        } else if (!isNumberCharacter(st.prev)) {
            return StepOutcome::Fail;
        }
        return StepOutcome::Next;
    } else if constexpr (Kind == StepKind::FreeText) {
        const unsigned char next = s.element;
        const ByteFlags& closing = table.closingStops[s.closingStops].flags;
        int position = st.position;
        int prev = st.prev;
        int count = st.count;
        const int from = position;
        for (;;) {
            // The bytes up to the next one the run must look at are simply captured. A NUL, a
            // line end, follows the text's last byte (TextBuffer keeps them in a std::string),
            // so the run never passes the end.
            const ByteFlags& stops = count > 0 ? table.countingStops : closing;
            const unsigned char* const runStart = data + position;
            const unsigned char* const run = skipToStop(stops, runStart);
            if (run != runStart) {
                prev = foldCase(run[-1]);
                position = static_cast<int>(run - data);
            }
            const int c = foldCase(characterAt(data, length, position));
            if (!s.greedy && count <= 0 && (c == next || (c == '@' && next == el::CloseBracket)))
                break;
            if (isLineEnd(c)) {
                // A line end right after captured text holds like the closing byte.
                if (isLineEnd(prev)) return StepOutcome::Fail;
                break;
            }
            // A separator the run must still take: captured and counted. The separators are
            // counted in the text, whether or not the argument string still has room for
            // them; once none remain to be taken, counting changes nothing.
            --count;
            prev = c;
            ++position;
        }
        if (position != from) captures.span(from, position);
        st.position = position;
        st.prev = prev;
        st.count = count;
        return StepOutcome::Next;
    } else {
        st.count = s.element;
        return StepOutcome::Next;
    }
}

// One attempt at the entry's compiled steps from `step` on, straight over the text's bytes, from
// a position of 0 or more; the same outcome as attemptEntryStepwise. On success the state's
// position is one past the last character the final element took, and the captures hold what
// goes into the arguments.
bool attemptSteps(const CompiledPattern& p, const CompiledTable& table, const unsigned char* data,
                  int length, int step, StepState& st, Captures& captures) {
    for (; step < p.stepCount; ++step) {
        const Step& s = p.steps[static_cast<std::size_t>(step)];
        StepOutcome outcome = StepOutcome::Next;
        switch (s.kind) {
            case StepKind::OneOf:
                outcome = runStep<StepKind::OneOf>(p, s, table, data, length, st, captures);
                break;
            case StepKind::Literal:
                outcome = runStep<StepKind::Literal>(p, s, table, data, length, st, captures);
                break;
            case StepKind::Blanks:
                outcome = runStep<StepKind::Blanks>(p, s, table, data, length, st, captures);
                break;
            case StepKind::Number:
                outcome = runStep<StepKind::Number>(p, s, table, data, length, st, captures);
                break;
            case StepKind::FreeText:
                outcome = runStep<StepKind::FreeText>(p, s, table, data, length, st, captures);
                break;
            case StepKind::Count:
                outcome = runStep<StepKind::Count>(p, s, table, data, length, st, captures);
                break;
        }
        if (outcome != StepOutcome::Next) return outcome == StepOutcome::Matched;
    }
    return false;
}

// A fixed run of steps, the kinds known when compiled: the same steps as attemptSteps takes
// for an entry whose steps from `step` on are exactly these, without the loop and the dispatch.
template <StepKind... Kinds>
[[gnu::always_inline]] inline bool runSequence(const CompiledPattern& p, const CompiledTable& table,
                                               const unsigned char* data, int length, int step,
                                               StepState& st, Captures& captures) {
    const Step* s = &p.steps[static_cast<std::size_t>(step)];
    StepOutcome outcome = StepOutcome::Next;
    // Each step in turn, up to the first that does not leave the attempt to the next one.
    static_cast<void>(((outcome = runStep<Kinds>(p, *s++, table, data, length, st, captures),
                        outcome == StepOutcome::Next) &&
                       ...));
    return outcome == StepOutcome::Matched;
}

template <StepKind... Kinds>
[[gnu::always_inline]] inline bool runSequenceOf(StepSequence<Kinds...> /*unused*/,
                                                 const CompiledPattern& p,
                                                 const CompiledTable& table,
                                                 const unsigned char* data, int length, int step,
                                                 StepState& st, Captures& captures) {
    return runSequence<Kinds...>(p, table, data, length, step, st, captures);
}

// The attempt at an entry from its start step, the way its sequence was compiled.
[[gnu::always_inline]] inline bool attemptFrom(const CompiledPattern& p, const CompiledTable& table,
                                               const unsigned char* data, int length, StepState& st,
                                               Captures& captures) {
    const int step = p.attemptStep;
    // The sequences of most commands, the comma dialect's and the sectioned dialect's, are
    // tested for first: two comparisons cost less than the jump through the table of cases.
    if (p.sequence == SequenceKind::BlankThenText)
        return runSequenceOf(BlankThenText{}, p, table, data, length, step, st, captures);
    if (p.sequence == SequenceKind::BracketedText)
        return runSequenceOf(BracketedText{}, p, table, data, length, step, st, captures);
    switch (p.sequence) {
        case SequenceKind::NumberBetweenOnes:
            return runSequenceOf(NumberBetweenOnes{}, p, table, data, length, step, st, captures);
        case SequenceKind::BlankThenText:
        case SequenceKind::BracketedText:
            break;  // taken above
        case SequenceKind::TextThenOne:
            return runSequenceOf(TextThenOne{}, p, table, data, length, step, st, captures);
        case SequenceKind::BracketedNumbers:
            return runSequenceOf(BracketedNumbers{}, p, table, data, length, step, st, captures);
        case SequenceKind::Steps:
            break;
    }
    return attemptSteps(p, table, data, length, step, st, captures);
}

TextCursor cursorOn(const TextBuffer& text) {
    return TextCursor{reinterpret_cast<const unsigned char*>(text.data()), text.getLength(),
                      text.getPosition(), text.isReading()};
}

// position: one past the last character the final element took.
void finishMatch(TextBuffer& text, int position) {
    // The caller's next read returns the last character the final element examined.
    text.setPosition(position - 1, SeekOrigin::Start);
}

// Bits lo..hi (inclusive) of a word; none when lo > hi.
[[gnu::always_inline]] inline std::uint64_t bitRange(int lo, int hi) {
    if (lo > hi) return 0;
    const std::uint64_t upTo = hi >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (hi + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << lo) - 1);
}

// The entries first..last, both within 0..91.
// Whether the text from offset on starts with the entry's keyword (letters folded).
bool keywordFits(const CompiledPattern& p, const unsigned char* data, int length, int offset) {
    if (offset + p.keywordLength > length) return false;
    for (int j = 0; j < p.keywordLength; ++j)
        if (foldCase(data[offset + j]) != p.bytes[static_cast<std::size_t>(p.keywordStart + j)])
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

[[gnu::always_inline]] inline const CompiledTable& compiledTable(DialectTable which) {
    return which == DialectTable::Csv ? matcherTables().csv : matcherTables().rw;
}

// The entries whose keyword stands at `at`, less those that would fail right after it: the
// ones the keyword tree noted for the longest keyword there, when the character after that
// keyword and the blanks that follow it is none their element takes.
[[gnu::always_inline]] inline EntrySet fittingEntries(const CompiledTable& table,
                                                      const unsigned char* data, int length,
                                                      const unsigned char* at) {
    const KeywordTrie::Fit& fit = table.keywords.fitting(at);
    if (fit.bracket == 0) return fit.entries;
    // As the blank run's step reads the text from where the keyword ends.
    int position = static_cast<int>(at - data);
    int c = characterAt(data, length, position);
    while (BlankRunCharacters[static_cast<std::size_t>(c)]) {
        position = nextPosition(length, position);
        c = characterAt(data, length, position);
    }
    if (table.acceptedBytes[fit.bracket][static_cast<std::size_t>(c)]) return fit.entries;
    return fit.unnoted;
}

// Where an attempt begins: the first character's position, and where a keyword would stand
// (keywordOffsets[1] right after the first character, [2] after the blanks that follow it).
struct AttemptStart {
    int start = 0;
    std::array<int, 3> keywordOffsets{};
    // Where the run of number characters from keywordOffsets[1] on ends, once narrowCandidates
    // has looked at it.
    int numberEnd = 0;
};

// The entries of `possible` (every one of which gets past the first character) that the
// characters after the first still allow.
[[gnu::always_inline]] inline EntrySet narrowCandidates(const CompiledTable& table,
                                                        const unsigned char* data, int length,
                                                        EntrySet possible, AttemptStart& at) {
    at.keywordOffsets[1] = nextPosition(length, at.start);
    const int second = foldCase(characterAt(data, length, at.keywordOffsets[1]));
    EntrySet allowed = table.followers[static_cast<std::size_t>(second)];
    if (!isEmpty(possible & table.anyAfterBlanks)) {
        int offset = at.keywordOffsets[1];
        int afterBlanks = second;
        while (BlankRunCharacters[static_cast<std::size_t>(afterBlanks)]) {
            offset = nextPosition(length, offset);
            afterBlanks = foldCase(characterAt(data, length, offset));
        }
        at.keywordOffsets[2] = offset;
        allowed = allowed | table.afterBlanks[static_cast<std::size_t>(afterBlanks)];
    }
    possible = possible & allowed;
    if (!isEmpty(possible & table.numberThenOne)) {
        // The second character is a number character (or followers would have ruled these
        // entries out). TextBuffer keeps its bytes in a std::string, so a NUL, which is no
        // number character, follows the last one.
        int offset = at.keywordOffsets[1];
        while (isNumberCharacter(data[offset])) ++offset;
        at.numberEnd = offset;
        const int afterRun = foldCase(characterAt(data, length, offset));
        const EntrySet others{~table.numberThenOne.low, ~table.numberThenOne.high};
        possible = possible & (others | table.afterNumber[static_cast<std::size_t>(afterRun)]);
    }
    return possible;
}

// The attempts at the entries of `possible`, in order; the text's position moves only on a
// match, and the captures then hold what goes into its arguments.
[[gnu::always_inline]] inline int attemptEntriesInline(const unsigned char* data, int length,
                                                       int& end, const CompiledTable& table,
                                                       EntrySet possible, const AttemptStart& at,
                                                       Captures& captures) {
    // Of the entries with a keyword, only those whose keyword stands where it must.
    if (table.keywordsUsable) {
        EntrySet fits = table.withoutKeyword;
        // TextBuffer keeps its bytes in a std::string: a NUL follows the last one.
        if (!isEmpty(possible & table.keywordAtOne))
            fits = fits | (table.keywordAtOne &
                           fittingEntries(table, data, length, data + at.keywordOffsets[1]));
        if (!isEmpty(possible & table.keywordAtTwo))
            fits = fits | (table.keywordAtTwo &
                           fittingEntries(table, data, length, data + at.keywordOffsets[2]));
        possible = possible & fits;
    }
    std::array<std::uint64_t, 2> words{possible.low, possible.high};
    for (std::size_t w = 0; w < words.size(); ++w) {
        while (words[w] != 0) {
            const int i = static_cast<int>(w) * 64 + std::countr_zero(words[w]);
            words[w] &= words[w] - 1;
            const CompiledPattern& entry = table.entries[static_cast<std::size_t>(i)];
            if (entry.matchedByNumberRun) {
                // Its first element took the first character (or it would be no candidate), its
                // number the run of number characters from the second on (or followers would
                // have ruled it out), its last element the character after the run (or
                // narrowCandidates would have).
                captures.clear();
                captures.span(at.keywordOffsets[1], at.numberEnd);
                end = nextPosition(length, at.numberEnd);
                return i;
            }
            StepState state{at.start, 0, 0};
            if (entry.keywordStart != 0) {
                // The keyword stands there, so the attempt starts right after it: the first
                // element took the first character, a blank run between took the blanks, the
                // keyword's bytes were accepted one by one, and none of it was captured.
                const int offset = at.keywordOffsets[static_cast<std::size_t>(entry.keywordStart)];
                if (!table.keywordsUsable && !keywordFits(entry, data, length, offset)) continue;
                const int keywordEnd = entry.keywordStart + entry.keywordLength;
                state.position = offset + entry.keywordLength;
                state.prev = entry.bytes[static_cast<std::size_t>(keywordEnd - 1)];
                if (keywordEnd == entry.length) {
                    end = state.position;
                    captures.clear();
                    return i;
                }
            }
            captures.clear();
            if (attemptFrom(entry, table, data, length, state, captures)) {
                end = state.position;
                return i;
            }
        }
    }
    return NoMatch;
}

// The same, kept out of line for matchCommand, most of whose calls are ruled out before they get
// here. The range matchers' callers have ruled out most starts already, so they take the attempts
// inline.
[[gnu::noinline]] int attemptEntries(const unsigned char* data, int length, int& end,
                                     const CompiledTable& table, EntrySet possible,
                                     const AttemptStart& at, Captures& captures) {
    return attemptEntriesInline(data, length, end, table, possible, at, captures);
}

// What an attempt that captures one free text and nothing else found: the free text's span and
// one past the last character the final element took; end is -1 where the attempt failed.
struct TextAttempt {
    int from;
    int to;
    int end;
};

// A step before the free text of attemptText: a single character or a blank run, as runStep
// takes it, without the separator, which follows nothing and so adds none. prev: the character
// taken last, as it stands in the text, which is all that attemptText asks of it: whether it is
// a line end.
template <StepKind Kind>
[[gnu::always_inline]] inline bool takeBeforeText(const Step& s, const CompiledTable& table,
                                                  const unsigned char* data, int length,
                                                  int& position, int& prev) {
    if constexpr (Kind == StepKind::OneOf) {
        // The NUL after the text's last byte is read where the end would be: every element
        // takes NUL exactly where it takes the end, and both are line ends.
        const int c = data[position];
        if (!table.acceptedBytes[s.accepts][static_cast<std::size_t>(c)]) return false;
        prev = c;
        position = nextPosition(length, position);
    } else {
        static_assert(Kind == StepKind::Blanks);
        int c = characterAt(data, length, position);
        while (BlankRunCharacters[static_cast<std::size_t>(c)]) {
            prev = c;
            position = nextPosition(length, position);
            c = characterAt(data, length, position);
        }
    }
    return true;
}

// The line ends as isLineEnd takes them, NUL and 0xFF among them.
constexpr std::array<bool, 256> LineEndBytes = [] {
    std::array<bool, 256> bytes{};
    for (int c = 0; c < 256; ++c) bytes[static_cast<std::size_t>(c)] = isLineEnd(c);
    return bytes;
}();

// The steps of a sequence that takes the Leading steps, a free text and the element that closes
// it, each byte read once and nothing kept but in registers: the same outcome as runSequence
// for them. The free text is the whole of the arguments, as nothing before it is captured and
// the separators before it follow nothing. No separators are to be counted, so the free text
// runs to the first of its closing bytes or line ends (no pattern byte is a line end), and
// stops there: the closing byte holds, and so does a line end, except right after another line
// end with nothing captured in between.
template <StepKind... Leading>
[[gnu::always_inline]] inline TextAttempt attemptText(const CompiledPattern& p,
                                                      const CompiledTable& table,
                                                      const unsigned char* data, int length,
                                                      int position, int prev) {
    constexpr TextAttempt Failed{0, 0, -1};
    const Step* step = &p.steps[static_cast<std::size_t>(p.attemptStep)];
    if (!(takeBeforeText<Leading>(*step++, table, data, length, position, prev) && ...))
        return Failed;
    const int from = position;
    // A NUL, a line end, follows the text's last byte, so the run never passes the end; it is
    // read there as the end would be (see takeBeforeText).
    const FreeTextStops& closing = table.closingStops[step->closingStops];
    const ByteFlags& stops = closing.flags;
    const unsigned char* run = data + position;
#if defined(__SSE2__) || defined(_M_X64)
    // Most free texts end within the sixteen bytes of a lane.
    if (length - position >= closing.wideFrom) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run));
        const auto hit = [bytes, &closing](std::size_t i) {
            return _mm_cmpeq_epi8(
                bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(&closing.lanes[i])));
        };
        static_assert(FreeTextStops::Count == 6);
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_or_si128(hit(0), hit(1)), _mm_or_si128(hit(2), hit(3))),
                         _mm_or_si128(hit(4), hit(5)))));
        run = found != 0 ? run + std::countr_zero(found)
                         : skipToStop(stops, run + FreeTextStops::Width);
    } else {
        run = skipToStop(stops, run);
    }
#else
    run = skipToStop(stops, run);
#endif
    const int c = *run;
    if (!table.acceptedBytes[step[1].accepts][static_cast<std::size_t>(c)]) return Failed;
    position = static_cast<int>(run - data);
    if (position == from && LineEndBytes[static_cast<std::size_t>(c)] &&
        LineEndBytes[static_cast<std::size_t>(prev)])
        return Failed;
    return TextAttempt{from, position, nextPosition(length, position)};
}

// The attempts at the entries of `possible`, in order, every one of which has its keyword at
// `offset`, where the text starts with it: each attempt starts right after the keyword. On a
// match, the arguments as Captures::giveTo gives them.
[[gnu::always_inline]] inline RangeMatch matchAfterKeywords(const unsigned char* data, int length,
                                                            const CompiledTable& table,
                                                            EntrySet possible, int offset,
                                                            MatchedArguments& arguments) {
    // Lowest first; the high word only once the low one is done.
    while (!isEmpty(possible)) {
        const int i = lowestEntry(possible);
        if (possible.low != 0)
            possible.low &= possible.low - 1;
        else
            possible.high &= possible.high - 1;
        const CompiledPattern& entry = table.entries[static_cast<std::size_t>(i)];
        const int position = offset + entry.keywordLength;
        TextAttempt found{0, 0, -1};
        if (entry.sequence == SequenceKind::BlankThenText) {
            found = attemptText<StepKind::OneOf, StepKind::Blanks>(entry, table, data, length,
                                                                   position, entry.keywordLast);
        } else if (entry.sequence == SequenceKind::BracketedText) {
            found = attemptText<StepKind::Blanks, StepKind::OneOf>(entry, table, data, length,
                                                                   position, entry.keywordLast);
        } else if (entry.sequence == SequenceKind::TextThenOne) {
            found = attemptText<>(entry, table, data, length, position, entry.keywordLast);
        } else if (entry.endsWithKeyword) {
            found = TextAttempt{position, position, position};
        } else {
            StepState state{position, entry.keywordLast, 0};
            Captures captures;
            captures.clear();
            if (!attemptFrom(entry, table, data, length, state, captures)) continue;
            captures.giveTo(arguments, data);
            return RangeMatch{i, state.position - 1};
        }
        if (found.end < 0) continue;
        if (found.to != found.from) {
            const auto size = static_cast<std::size_t>(found.to - found.from);
            arguments.text = std::string_view(reinterpret_cast<const char*>(data) + found.from,
                                              size < ArgumentMaxLength ? size : ArgumentMaxLength);
        } else {
            arguments.storage.clear();
            arguments.text = arguments.storage;
        }
        return RangeMatch{i, found.end - 1};
    }
    return RangeMatch{NoMatch, 0};
}

// The attempts at the character at `start` (0 or more) of the entries in `possible`, every one
// of which gets past that first character. On a match `end` is one past the last character the
// final element took, and the captures hold its arguments.
template <bool AttemptsInline>
[[gnu::always_inline]] inline int matchAmong(const unsigned char* data, int length, int start,
                                             int& end, const CompiledTable& table,
                                             EntrySet possible, Captures& captures) {
    AttemptStart at;
    at.start = start;
    possible = narrowCandidates(table, data, length, possible, at);
    if (isEmpty(possible)) return NoMatch;
    if constexpr (AttemptsInline)
        return attemptEntriesInline(data, length, end, table, possible, at, captures);
    else
        return attemptEntries(data, length, end, table, possible, at, captures);
}

// The plain way from the character at `start` (-1 for the NUL in front of the text): every
// entry first..last tried one element step per character. On a match the cursor is one past the
// last character read.
int tryEveryEntry(const CompiledTable& table, TextCursor& cursor, int start, std::string& arguments,
                  int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (i < 0 || i >= CommandCodeCount) continue;
        const CompiledPattern& p = table.entries[static_cast<std::size_t>(i)];
        if (p.length == 0) continue;
        if (attemptEntryStepwise(p, cursor, start, arguments)) return i;
    }
    return NoMatch;
}

const unsigned char* bytesOf(const TextBuffer& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The first character as matchAmong's callers look it up (folded).
int firstCharacter(const TextBuffer& text) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    return foldCase(characterAt(data, text.getLength(), text.getPosition() - 1));
}

}  // namespace

int matchCommand(TextBuffer& text, DialectTable which, std::string& arguments, int first,
                 int last) {
    if (first > last || last < 0 || first >= CommandCodeCount) return NoMatch;
    // A buffer that is not reading gives NUL forever without moving, and the NUL in front of the
    // text is read once: the plain way covers both.
    if (!text.isReading() || text.getPosition() <= 0)
        return matchCommandTryingEveryEntry(text, which, arguments, first, last);
    const CompiledTable& table = compiledTable(which);
    // Every attempt sees the same first character; only the entries that get past it are tried.
    const EntrySet possible = table.candidates[static_cast<std::size_t>(firstCharacter(text))] &
                              rangeSet(clampIndex(first), clampIndex(last));
    if (isEmpty(possible)) return NoMatch;
    Captures captures;
    int end = 0;
    const int code = matchAmong<false>(bytesOf(text), text.getLength(), text.getPosition() - 1, end,
                                       table, possible, captures);
    if (code != NoMatch) {
        captures.appendTo(arguments, bytesOf(text));
        finishMatch(text, end);
    }
    return code;
}

RangeMatcher::RangeMatcher(DialectTable which, int first, int last)
    : table_(which),
      compiled_(compiledTable(which)),
      first_(first),
      last_(last),
      filter_(which, first, last) {
    if (first > last || last < 0 || first >= CommandCodeCount) return;
    const CompiledTable& table = compiledTable(which);
    const EntrySet range = rangeSet(clampIndex(first), clampIndex(last));
    // The entries some number character as the second character leaves.
    EntrySet afterNumberCharacter;
    for (int n = 0; n < 256; ++n)
        if (isNumberCharacter(n))
            afterNumberCharacter =
                afterNumberCharacter | table.followers[static_cast<std::size_t>(n)];
    for (std::size_t c = 0; c < plans_.size(); ++c) {
        const EntrySet possible =
            table.candidates[static_cast<std::size_t>(foldCase(static_cast<int>(c)))] & range;
        const EntrySet afterNumber =
            table.afterNumber[static_cast<std::size_t>(foldCase(static_cast<int>(c)))] &
            table.matchedByNumberRun & range;
        numberRunEntriesTaking_[c] = {afterNumber.low, afterNumber.high};
        FirstCharacterPlan& plan = plans_[c];
        plan.candidates = {possible.low, possible.high};
        const EntrySet numberLed = possible & table.numberSecond;
        plan.numberLed = !isEmpty(numberLed);
        const EntrySet byNumberRun = possible & table.matchedByNumberRun;
        plan.byNumberRun = {byNumberRun.low, byNumberRun.high};
        // What a number character next leaves of the others, whichever it is.
        EntrySet others = possible & (table.anyAfterBlanks | afterNumberCharacter);
        others = EntrySet{others.low & ~byNumberRun.low, others.high & ~byNumberRun.high};
        plan.firstOther =
            static_cast<std::uint8_t>(isEmpty(others) ? CommandCodeCount : lowestEntry(others));
        const EntrySet keywordEntries{possible.low & ~numberLed.low,
                                      possible.high & ~numberLed.high};
        plan.keywordEntries = {keywordEntries.low, keywordEntries.high};
        if (!table.keywordsUsable || isEmpty(keywordEntries)) continue;
        const auto within = [&keywordEntries](const EntrySet& set) {
            return (keywordEntries.low & ~set.low) == 0 && (keywordEntries.high & ~set.high) == 0;
        };
        if (within(table.keywordAtOne))
            plan.keywordStart = 1;
        else if (within(table.keywordAtTwo))
            plan.keywordStart = 2;
    }
    const EntrySet numbers = table.numberThenOne & range;
    if (isEmpty(numbers)) return;
    for (int c = 0; c < 256; ++c)
        followsNumber_[static_cast<std::size_t>(c)] =
            !isEmpty(numbers & table.afterNumber[static_cast<std::size_t>(foldCase(c))]);
    for (int f = 0; f < 256; ++f) {
        const EntrySet possible = table.candidates[static_cast<std::size_t>(foldCase(f))] & range;
        if (isEmpty(possible & numbers)) continue;
        for (int n = 0; n < 256; ++n) {
            // What narrowCandidates leaves by the second character, blank-skipping entries kept.
            const EntrySet left =
                possible &
                (table.anyAfterBlanks | table.followers[static_cast<std::size_t>(foldCase(n))]);
            const EntrySet others{left.low & ~numbers.low, left.high & ~numbers.high};
            if (isEmpty(left) || !isEmpty(others)) continue;
            const unsigned index = (static_cast<unsigned>(f) << 8) | static_cast<unsigned>(n);
            numberOnly_[index >> 6] |= std::uint64_t{1} << (index & 63);
        }
    }
}

int RangeMatcher::match(TextBuffer& text, MatchedArguments& arguments) const {
    if (!text.isReading() || text.getPosition() <= 0) {
        const int code =
            matchCommandTryingEveryEntry(text, table_, arguments.storage, first_, last_);
        arguments.text = arguments.storage;
        return code;
    }
    const RangeMatch found =
        matchAt(bytesOf(text), text.getLength(), text.getPosition() - 1, arguments);
    if (found.code != NoMatch) text.setPosition(found.resume, SeekOrigin::Start);
    return found.code;
}

RangeMatch RangeMatcher::matchAt(const unsigned char* bytes, int length, int start,
                                 MatchedArguments& arguments, int numberEnd) const {
    const CompiledTable& table = compiled_;
    if (start < 0) {
        TextCursor cursor{bytes, length, start, true};
        const int code = tryEveryEntry(table, cursor, start, arguments.storage, first_, last_);
        arguments.text = arguments.storage;
        return RangeMatch{code, code != NoMatch ? cursor.position - 1 : 0};
    }
    int end = 0;
    const int firstByte = characterAt(bytes, length, start);
    const FirstCharacterPlan& plan = plans_[static_cast<std::size_t>(firstByte)];
    const EntrySet possible{plan.candidates[0], plan.candidates[1]};
    if (isEmpty(possible)) return RangeMatch{NoMatch, 0};
    const int second = nextPosition(length, start);
    const int nextByte = characterAt(bytes, length, second);
    Captures captures;
    int code = NoMatch;
    if (plan.numberLed && isNumberCharacter(nextByte)) {
        // Of the entries whose match the number run decides, the first that takes the
        // character after the run matches, its number the run, unless an entry of another
        // kind that the second character leaves comes before it.
        if (numberEnd < 0) numberEnd = numberRunEnd(bytes, second);
        const int afterRun = foldCase(characterAt(bytes, length, numberEnd));
        const EntrySet matching = EntrySet{plan.byNumberRun[0], plan.byNumberRun[1]} &
                                  table.afterNumber[static_cast<std::size_t>(afterRun)];
        if (isEmpty(matching)) {
            if (plan.firstOther == CommandCodeCount) return RangeMatch{NoMatch, 0};
        } else if (lowestEntry(matching) < plan.firstOther) {
            const auto runLength = static_cast<std::size_t>(numberEnd - second);
            arguments.text =
                std::string_view(reinterpret_cast<const char*>(bytes) + second,
                                 runLength < ArgumentMaxLength ? runLength : ArgumentMaxLength);
            return RangeMatch{lowestEntry(matching), nextPosition(length, numberEnd) - 1};
        }
        code = matchAmong<true>(bytes, length, start, end, table, possible, captures);
    } else if (plan.keywordStart != 0) {
        // Every entry left has its keyword at the same place: those whose keyword stands there
        // are tried, from right after it.
        int offset = second;
        if (plan.keywordStart == 2) {
            int c = nextByte;
            while (BlankRunCharacters[static_cast<std::size_t>(c)]) {
                offset = nextPosition(length, offset);
                c = characterAt(bytes, length, offset);
            }
        }
        const EntrySet keywordEntries{plan.keywordEntries[0], plan.keywordEntries[1]};
        return matchAfterKeywords(
            bytes, length, table,
            keywordEntries & fittingEntries(table, bytes, length, bytes + offset), offset,
            arguments);
    } else {
        code = matchAmong<true>(bytes, length, start, end, table, possible, captures);
    }
    if (code == NoMatch) return RangeMatch{NoMatch, 0};
    captures.giveTo(arguments, bytes);
    // The caller's next read is of the last character the final element examined.
    return RangeMatch{code, end - 1};
}

MatchStartFilter::MatchStartFilter(DialectTable which, int first, int last) {
    if (first > last || last < 0 || first >= CommandCodeCount) return;
    const CompiledTable& table = compiledTable(which);
    const EntrySet range = rangeSet(clampIndex(first), clampIndex(last));
    for (int f = 0; f < 256; ++f) {
        const EntrySet possible = table.candidates[static_cast<std::size_t>(foldCase(f))] & range;
        if (isEmpty(possible)) continue;
        for (int n = 0; n < 256; ++n) {
            // As matchCommand narrows the candidates by the second character; the entries that
            // look past blanks are kept whatever follows.
            const EntrySet allowed =
                table.anyAfterBlanks | table.followers[static_cast<std::size_t>(foldCase(n))];
            if (isEmpty(possible & allowed)) continue;
            const unsigned index = (static_cast<unsigned>(f) << 8) | static_cast<unsigned>(n);
            bits_[index >> 6] |= std::uint64_t{1} << (index & 63);
        }
    }
}

int matchCommandTryingEveryEntry(TextBuffer& text, DialectTable which, std::string& arguments,
                                 int first, int last) {
    const CompiledTable& table = compiledTable(which);
    const int entryPosition = text.getPosition();
    const int start = entryPosition - 1;
    TextCursor cursor = cursorOn(text);
    const int code = tryEveryEntry(table, cursor, start, arguments, first, last);
    if (code != NoMatch)
        finishMatch(text, cursor.position);
    else
        text.setPosition(entryPosition, SeekOrigin::Start);
    return code;
}

}  // namespace zendrik
