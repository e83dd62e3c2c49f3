// matchCommand: decides whether the route text at the character just read is one of the commands
// of a range of a pattern table, and collects the command's arguments.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text_buffer.h"
#include "matcher/pattern_tables.h"
#include "model/command_codes.h"

namespace zendrik {

// The characters of a number in a pattern's number element: digits, "-" and ".".
constexpr bool isNumberCharacter(int c) {
    return static_cast<unsigned>(c - '0') <= 9u || c == '-' || c == '.';
}

// isNumberCharacter of every byte, for the loops that scan number runs.
inline constexpr std::array<bool, 256> NumberCharacterBytes = [] {
    std::array<bool, 256> bytes{};
    for (int c = 0; c < 256; ++c) bytes[static_cast<std::size_t>(c)] = isNumberCharacter(c);
    return bytes;
}();

// The argument string never holds more than this many characters.
inline constexpr std::size_t ArgumentMaxLength = 32767;

// The caller has just read the character at which matching begins. On a match returns the entry
// index with the position one before where the attempt stopped reading; on NoMatch the position
// is as on entry. Entries first..last (inclusive) of the table are tried.
int matchCommand(TextBuffer& text, DialectTable table, std::string& arguments, int first, int last);

// The same results as matchCommand, reached the plain way: every entry of the range is tried,
// one element step per character. Kept to check the index and the fast paths of matchCommand.
int matchCommandTryingEveryEntry(TextBuffer& text, DialectTable table, std::string& arguments,
                                 int first, int last);

// A quick test of whether matchCommand can match at a character, from that character and the
// one after it: false only where matchCommand(text, table, arguments, first, last) is sure
// to return NoMatch. Callers skip the attempt there, which costs far more than the test.
class MatchStartFilter {
  public:
    MatchStartFilter(DialectTable table, int first, int last);
    // first: the byte at which matching begins (0 for the NUL read in front of the text); next:
    // the byte after it, 0xFF at the end of the text.
    bool mayMatch(unsigned char first, unsigned char next) const {
        const unsigned index = (static_cast<unsigned>(first) << 8) | next;
        return (bits_[index >> 6] >> (index & 63)) & 1u;
    }
    // Also lets through what another filter lets through: one test for a caller that tries
    // several ranges at the same character.
    void include(const MatchStartFilter& other) {
        for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
    }
    // The filter as bits, 64 pairs a word: pair (first, next) is bit index % 64 of word
    // index / 64, index being first * 256 + next. For callers that combine filters a word at a
    // time.
    static constexpr std::size_t WordCount = 256 * 256 / 64;
    std::uint64_t word(std::size_t i) const { return bits_[i]; }

  private:
    std::array<std::uint64_t, WordCount> bits_{};
};

// The argument string of a match, the same bytes as matchCommand's. Where the entry captured one
// piece of the text and nothing else (most commands), `text` is that piece of the text, not
// copied; else it is built in `storage`. Valid until the text or these arguments change.
struct MatchedArguments {
    std::string_view text;
    std::string storage;
};

// A range matcher's result: the code (NoMatch when none), and on a match `resume`, the position
// the text's next read would be from, where RangeMatcher::match leaves the text.
struct RangeMatch {
    int code;
    int resume;
};

// A table's entries compiled for matching, built once for each table (see pattern_matcher.cpp).
struct CompiledTable;

// matchCommand for one range of one table, for a caller that matches the same range again and
// again (the route walk): the range's start filter, and for every first character the entries of
// the range that get past it, are worked out once.
class RangeMatcher {
  public:
    RangeMatcher(DialectTable table, int first, int last);
    // The start filter alone (the first test of mayMatch).
    const MatchStartFilter& startFilter() const { return filter_; }
    // As MatchStartFilter::mayMatch, and also where only entries that need a number from `next`
    // on can start: by what follows the number, which must be what such an entry takes after
    // it. afterNumber() gives that byte (as byteAfterNumber finds it from `next` on); it is
    // asked for only then.
    template <typename AfterNumber>
    bool mayMatch(unsigned char first, unsigned char next, AfterNumber afterNumber) const {
        if (!filter_.mayMatch(first, next)) return false;
        const unsigned index = (static_cast<unsigned>(first) << 8) | next;
        return !((numberOnly_[index >> 6] >> (index & 63)) & 1u) || followsNumber_[afterNumber()];
    }
    // The pairs at which mayMatch asks for the byte after the number (see mayMatch), as
    // MatchStartFilter::word gives its pairs; and whether mayMatch lets a pair of them through
    // for that byte.
    std::uint64_t numberOnlyWord(std::size_t i) const { return numberOnly_[i]; }
    bool followsNumber(unsigned char afterNumber) const { return followsNumber_[afterNumber]; }
    // Where the run of number characters that begins at a position (at most the length) of a
    // reading text ends: the position of the first byte after it, the position itself when
    // there is none there. The NUL after the text's last byte ends every run.
    static int numberRunEnd(const unsigned char* bytes, int position) {
        // Four bytes a round, read in order and none past the first that ends the run.
        const unsigned char* at = bytes + position;
        for (;; at += 4) {
            if (!NumberCharacterBytes[at[0]]) break;
            if (!NumberCharacterBytes[at[1]]) return static_cast<int>(at + 1 - bytes);
            if (!NumberCharacterBytes[at[2]]) return static_cast<int>(at + 2 - bytes);
            if (!NumberCharacterBytes[at[3]]) return static_cast<int>(at + 3 - bytes);
        }
        return static_cast<int>(at - bytes);
    }
    // The byte after the run of number characters that begins at a position of the text, 0xFF
    // at the end of the text.
    static unsigned char byteAfterNumber(const unsigned char* bytes, int length, int position) {
        const int end = numberRunEnd(bytes, position);
        return end < length ? bytes[end] : static_cast<unsigned char>(0xFF);
    }
    // The same as matchCommand(text, table, arguments, first, last); on a match the arguments
    // are as matchCommand gives them.
    int match(TextBuffer& text, MatchedArguments& arguments) const;
    // What matchByNumberRun gives where the entries must be attempted to decide.
    static constexpr int Undecided = NoMatch - 1;
    // The match at `start` (before the end) where the run of number characters from the next
    // character on, which ends at numberEnd (numberRunEnd(bytes, start + 1)), decides it: the
    // code and arguments matchAt gives, or NoMatch. Undecided where that needs the entries'
    // attempts, where numberEnd is -1 (not known) and for the NUL in front of the text (start
    // -1); then matchAt decides. Quick, and inline for the route walk.
    int matchByNumberRun(const unsigned char* bytes, int length, int start, int numberEnd,
                         int& resume, MatchedArguments& arguments) const {
        const int second = start + 1;
        if (start < 0 || numberEnd <= second) return Undecided;
        const FirstCharacterPlan& plan = plans_[bytes[start]];
        const auto& taking = numberRunEntriesTaking_[numberEnd < length ? bytes[numberEnd] : 0xFF];
        const std::uint64_t low = plan.byNumberRun[0] & taking[0];
        const std::uint64_t high = plan.byNumberRun[1] & taking[1];
        if ((low | high) == 0) return plan.firstOther == CommandCodeCount ? NoMatch : Undecided;
        const int code = low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(high);
        if (code >= plan.firstOther) return Undecided;
        const auto runLength = static_cast<std::size_t>(numberEnd - second);
        arguments.text =
            std::string_view(reinterpret_cast<const char*>(bytes) + second,
                             runLength < ArgumentMaxLength ? runLength : ArgumentMaxLength);
        resume = numberEnd < length ? numberEnd : length - 1;
        return code;
    }
    // The same match over the bytes of a reading text (a NUL after the last one) from the
    // character at `start`, -1 for the NUL read in front of the text. numberEnd: where a caller
    // has found numberRunEnd(bytes, start + 1) already, so that the run is not looked at again;
    // -1 when it has not. The code and the resume position come back in registers, and with
    // them the arguments take no stack slot.
    RangeMatch matchAt(const unsigned char* bytes, int length, int start,
                       MatchedArguments& arguments, int numberEnd = -1) const;

  private:
    DialectTable table_;
    // The compiled entries of table_, which live as long as the program.
    const CompiledTable& compiled_;
    int first_;
    int last_;
    MatchStartFilter filter_;
    // Per byte after a number run, the entries whose match the number run decides that take it.
    std::array<std::array<std::uint64_t, 2>, 256> numberRunEntriesTaking_{};
    // Per first byte, what lets matchAt go straight to the entries that can match there.
    // candidates: the bits of the entries (0..63, 64..91) that get past that byte (as folded),
    // the only ones worth an attempt. keywordEntries: the candidates less those that need a
    // number character next (numberLed: there are such). keywordStart 1 or 2: every one of
    // keywordEntries has its keyword right after the first character, or after the blanks that
    // follow it (0: not so).
    // byNumberRun: the candidates whose match the number run from the second character on and
    // the character after it decide; firstOther: the first of the other candidates that a
    // number character next leaves (CommandCodeCount when none is).
    // A plan takes a power of two of bytes, so that finding the one of a byte is a shift.
    struct alignas(64) FirstCharacterPlan {
        std::array<std::uint64_t, 2> candidates{};
        std::array<std::uint64_t, 2> keywordEntries{};
        std::array<std::uint64_t, 2> byNumberRun{};
        std::uint8_t keywordStart = 0;
        std::uint8_t firstOther = 0;
        bool numberLed = false;
    };
    std::array<FirstCharacterPlan, 256> plans_{};
    // The (first, next) pairs at which every entry left needs a number from `next` on, and the
    // characters that some entry of the range takes after its number.
    std::array<std::uint64_t, MatchStartFilter::WordCount> numberOnly_{};
    std::array<bool, 256> followsNumber_{};
};

}  // namespace zendrik
