#include "preprocessor/plain_text_run.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zendrik {

namespace {

// Whether a character is one that putChar drops right after a CR LF.
bool breaksAfterLineEnd(unsigned char c) {
    return c == '\r' || c == '\n' || c == '\t';
}

// How far a search through whole blocks came: the first stop found, or the end of the blocks.
struct BlockScan {
    std::size_t at = 0;
    bool found = false;
};

#if defined(__SSE2__) || defined(_M_X64)
// The stops among sixteen characters, one bit each: the first one to three of the stop values,
// and 0xFF.
struct StopVectors {
    __m128i first;
    __m128i second;
    __m128i third;
};

// The same, as a byte 0xFF for each stop.
template <int Stops>
__m128i stopBytes(__m128i block, const StopVectors& stops) {
    __m128i hits =
        _mm_or_si128(_mm_cmpeq_epi8(block, stops.first), _mm_cmpeq_epi8(block, _mm_set1_epi8(-1)));
    if constexpr (Stops >= 2) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, stops.second));
    if constexpr (Stops >= 3) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, stops.third));
    return hits;
}

template <int Stops>
unsigned stopBits(__m128i block, const StopVectors& stops) {
    return static_cast<unsigned>(_mm_movemask_epi8(stopBytes<Stops>(block, stops)));
}

// The characters up to a CR among sixteen, a byte 0xFF each: every CR, LF and tab among them.
__m128i lowBytes(__m128i block) {
    return _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8('\r')), block);
}

// The same, one bit each.
unsigned lowBits(__m128i block) {
    return static_cast<unsigned>(_mm_movemask_epi8(lowBytes(block)));
}

// Whether a character is one up to a CR, as one bit.
std::uint64_t lowBit(char c) {
    return static_cast<unsigned char>(c) <= '\r' ? 1 : 0;
}

// The blocks of 32 characters from i on, two 16-byte vectors a block: the first stop in them,
// and with Breaks the places that may hold a CR LF followed by a CR, LF or tab, gathered into
// rowMarks without a branch (nonzero once any such place was seen): a LF followed by a character
// up to a CR (the character after the block included).
template <int Stops, bool Breaks>
BlockScan scanBlockPairs(const char* data, std::size_t i, std::size_t to,
                         const std::array<unsigned char, 4>& values, std::uint64_t& rowMarks) {
    const StopVectors stops = {_mm_set1_epi8(static_cast<char>(values[0])),
                               _mm_set1_epi8(static_cast<char>(values[1])),
                               _mm_set1_epi8(static_cast<char>(values[2]))};
    // With Breaks the characters after a block are read too: one more must stand in the text.
    constexpr std::size_t Reach = Breaks ? 33 : 32;
    __m128i lineEndMarks = _mm_setzero_si128();
    for (; i + Reach <= to; i += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
        if constexpr (Breaks) {
            const __m128i lineFeed = _mm_set1_epi8('\n');
            const __m128i afterLow =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
            const __m128i afterHigh =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 17));
            lineEndMarks = _mm_or_si128(
                lineEndMarks, _mm_and_si128(_mm_cmpeq_epi8(low, lineFeed), lowBytes(afterLow)));
            lineEndMarks = _mm_or_si128(
                lineEndMarks, _mm_and_si128(_mm_cmpeq_epi8(high, lineFeed), lowBytes(afterHigh)));
        }
        const __m128i lowHits = stopBytes<Stops>(low, stops);
        const __m128i highHits = stopBytes<Stops>(high, stops);
        if (_mm_movemask_epi8(_mm_or_si128(lowHits, highHits)) != 0) {
            const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(lowHits)) |
                                  (static_cast<unsigned>(_mm_movemask_epi8(highHits)) << 16);
            if constexpr (Breaks)
                rowMarks |= static_cast<unsigned>(_mm_movemask_epi8(lineEndMarks));
            return {i + static_cast<std::size_t>(std::countr_zero(hits)), true};
        }
    }
    if constexpr (Breaks) rowMarks |= static_cast<unsigned>(_mm_movemask_epi8(lineEndMarks));
    return {i, false};
}

// The blocks of 32 (see scanBlockPairs) and then 16 characters from i on: the first stop in
// them, and with Breaks the places that may hold a CR LF followed by a CR, LF or tab in the
// blocks looked at, gathered into rowMarks. In the blocks of 16 such a place is three characters
// up to a CR in a row; carried holds the bits of the last two characters up to a CR before i,
// oldest first.
template <int Stops, bool Breaks>
BlockScan scanBlocks(const char* data, std::size_t i, std::size_t to,
                     const std::array<unsigned char, 4>& values, std::uint64_t& carried,
                     std::uint64_t& rowMarks) {
    const std::size_t first = i;
    const BlockScan pairs = scanBlockPairs<Stops, Breaks>(data, i, to, values, rowMarks);
    if (pairs.found) return pairs;
    i = pairs.at;
    if constexpr (Breaks) {
        if (i > first) carried = lowBit(data[i - 2]) | (lowBit(data[i - 1]) << 1);
    }
    const StopVectors stops = {_mm_set1_epi8(static_cast<char>(values[0])),
                               _mm_set1_epi8(static_cast<char>(values[1])),
                               _mm_set1_epi8(static_cast<char>(values[2]))};
    for (; i + 16 <= to; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        if constexpr (Breaks) {
            const std::uint64_t row = (static_cast<std::uint64_t>(lowBits(block)) << 2) | carried;
            rowMarks |= row & (row >> 1) & (row >> 2);
            carried = row >> 16;
        }
        const unsigned hits = stopBits<Stops>(block, stops);
        if (hits != 0) return {i + static_cast<std::size_t>(std::countr_zero(hits)), true};
    }
    return {i, false};
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
// Whether the processor has the 32-byte vector instructions: a test of what the runtime found
// out about it at start.
bool hasWideVectors() {
    return __builtin_cpu_supports("avx2") != 0;
}

// The stop values, one 32-byte vector each.
struct WideStopVectors {
    __m256i first;
    __m256i second;
    __m256i third;
};

[[gnu::target("avx2")]] inline __m256i loadWide(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// A byte 0xFF for each stop among 32 characters: the first Stops stop values, and 0xFF.
template <std::size_t Stops>
[[gnu::target("avx2")]] inline __m256i wideStopBytes(__m256i block, const WideStopVectors& stops) {
    __m256i hits = _mm256_or_si256(_mm256_cmpeq_epi8(block, stops.first),
                                   _mm256_cmpeq_epi8(block, _mm256_set1_epi8(-1)));
    if constexpr (Stops >= 2) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(block, stops.second));
    if constexpr (Stops >= 3) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(block, stops.third));
    return hits;
}

// A byte 0xFF for each character up to a CR among 32: every CR, LF and tab among them.
[[gnu::target("avx2")]] inline __m256i wideLowBytes(__m256i block) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(block, _mm256_set1_epi8('\r')), block);
}

// A byte 0xFF for each LF among 32 characters that is followed by a character up to a CR (after
// holds the 32 characters one further on): the places that may hold a CR LF followed by a CR,
// LF or tab.
[[gnu::target("avx2")]] inline __m256i wideLineEndBytes(__m256i block, __m256i after) {
    return _mm256_and_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n')), wideLowBytes(after));
}

// findFirstOf on a processor with the 32-byte vectors: 64 characters a step while they last,
// then 32, then the last characters as the 32 that end at to (those before i left out), so that
// a short run costs no loop of single characters. Only a text shorter than 32 characters is read
// one character at a time. With Breaks the line-end places are those of wideLineEndBytes.
template <std::size_t Stops, bool Breaks>
[[gnu::target("avx2")]] std::size_t findFirstOfWide(const char* data, std::size_t from,
                                                    std::size_t to,
                                                    const std::array<unsigned char, 4>& values,
                                                    bool& clean) {
    const WideStopVectors stops = {_mm256_set1_epi8(static_cast<char>(values[0])),
                                   _mm256_set1_epi8(static_cast<char>(values[1])),
                                   _mm256_set1_epi8(static_cast<char>(values[2]))};
    // With Breaks the characters after a block are read too: one more must stand in the text.
    constexpr std::size_t After = Breaks ? 1 : 0;
    __m256i lineEndMarks = _mm256_setzero_si256();
    std::size_t i = from;
    for (; i + 64 + After <= to; i += 64) {
        const __m256i low = loadWide(data + i);
        const __m256i high = loadWide(data + i + 32);
        if constexpr (Breaks) {
            lineEndMarks =
                _mm256_or_si256(lineEndMarks, wideLineEndBytes(low, loadWide(data + i + 1)));
            lineEndMarks =
                _mm256_or_si256(lineEndMarks, wideLineEndBytes(high, loadWide(data + i + 33)));
        }
        const __m256i lowHits = wideStopBytes<Stops>(low, stops);
        const __m256i highHits = wideStopBytes<Stops>(high, stops);
        const __m256i hits = _mm256_or_si256(lowHits, highHits);
        if (_mm256_testz_si256(hits, hits) == 0) {
            const std::uint64_t bits =
                static_cast<std::uint32_t>(_mm256_movemask_epi8(lowHits)) |
                (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(highHits))} << 32);
            if constexpr (Breaks) clean = _mm256_testz_si256(lineEndMarks, lineEndMarks) != 0;
            return i + static_cast<std::size_t>(std::countr_zero(bits));
        }
    }
    if (i + 32 + After <= to) {
        const __m256i block = loadWide(data + i);
        if constexpr (Breaks)
            lineEndMarks =
                _mm256_or_si256(lineEndMarks, wideLineEndBytes(block, loadWide(data + i + 1)));
        const auto bits =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(wideStopBytes<Stops>(block, stops)));
        if (bits != 0) {
            if constexpr (Breaks) clean = _mm256_testz_si256(lineEndMarks, lineEndMarks) != 0;
            return i + static_cast<std::size_t>(std::countr_zero(bits));
        }
        i += 32;
    }
    if constexpr (Breaks) clean = _mm256_testz_si256(lineEndMarks, lineEndMarks) != 0;
    if (i >= to) return i;
    if (to >= 32) {
        // At most 32 characters are left: the window of 32 that ends at to starts at or before i.
        const std::size_t start = to - 32;
        const __m256i block = loadWide(data + start);
        const auto skip = static_cast<unsigned>(i - start);
        const std::uint32_t bits =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(wideStopBytes<Stops>(block, stops))) >>
            skip;
        const std::size_t end =
            bits != 0 ? i + static_cast<std::size_t>(std::countr_zero(bits)) : to;
        if constexpr (Breaks) {
            // A LF followed by a character up to a CR within the window, from i up to the end.
            const auto lineFeeds = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n'))));
            const auto lows = static_cast<std::uint32_t>(_mm256_movemask_epi8(wideLowBytes(block)));
            std::uint32_t places = (lineFeeds & (lows >> 1)) >> skip;
            const std::size_t span = end - i;
            if (span < 32) places &= (std::uint32_t{1} << span) - 1;
            if (places != 0) clean = false;
        }
        return end;
    }
    for (; i < to; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == values[0] || c == values[1] || c == values[2] || c == values[3]) break;
        if constexpr (Breaks) {
            if (c == '\n' && i + 1 < to && static_cast<unsigned char>(data[i + 1]) <= '\r')
                clean = false;
        }
    }
    return i;
}
#endif

// The first of four byte values (the stops, then 0xFF in the places left) in data[from, to), or
// to; the block search compares the first Stops of the three stops. With Breaks, also tells in
// clean whether data[from, the result) surely holds no CR LF followed by a CR, LF or tab: false
// where what was looked at holds a place that may be one (see scanBlocks; one character at a
// time, three characters up to a CR in a row).
template <std::size_t Stops, bool Breaks>
std::size_t findFirstOf(const char* data, std::size_t from, std::size_t to,
                        const std::array<unsigned char, 4>& values, bool& clean) {
#if defined(__GNUC__) && defined(__x86_64__)
    if (hasWideVectors()) return findFirstOfWide<Stops, Breaks>(data, from, to, values, clean);
#endif
    std::size_t i = from;
    // The breaking characters in a row just before i, up to two.
    unsigned breaksBefore = 0;
    bool threeInARow = false;
#if defined(__SSE2__) || defined(_M_X64)
    // Thirty-two or sixteen characters at once.
    std::uint64_t carried = 0;
    std::uint64_t rowMarks = 0;
    const BlockScan blocks =
        scanBlocks<static_cast<int>(Stops), Breaks>(data, i, to, values, carried, rowMarks);
    threeInARow = rowMarks != 0;
    if (blocks.found) {
        clean = !threeInARow;
        return blocks.at;
    }
    i = blocks.at;
    breaksBefore = (carried & 2) != 0 ? ((carried & 1) != 0 ? 2 : 1) : 0;
#else
    // Eight characters at once: a byte of word ^ (value * LowBits) is zero where the value
    // stands, and (x - LowBits) & ~x & HighBits marks the lowest zero byte exactly (a borrow can
    // only mark bytes above it), so the lowest mark over all values is the first match.
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t LowBits = 0x0101010101010101ULL;
        constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
        // Without the block test of line ends, the text is taken for one that may drop some.
        threeInARow = true;
        for (; i + 8 <= to; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + i, sizeof word);
            std::uint64_t marks = 0;
            for (const unsigned char value : values) {
                const std::uint64_t x = word ^ (value * LowBits);
                marks |= (x - LowBits) & ~x & HighBits;
            }
            if (marks != 0) {
                clean = false;
                return i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
            }
        }
    }
#endif
    for (; i < to; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == values[0] || c == values[1] || c == values[2] || c == values[3]) break;
        if (breaksAfterLineEnd(c)) {
            if (++breaksBefore >= 3) threeInARow = true;
        } else {
            breaksBefore = 0;
        }
    }
    clean = !threeInARow;
    return i;
}

}  // namespace

template <std::size_t StopCount>
std::size_t PlainRunStops<StopCount>::findEnd(std::string_view text, std::size_t from) const {
    bool clean = true;
    return findFirstOf<StopCount, false>(text.data(), from, text.size(), values_, clean);
}

template <std::size_t StopCount>
PlainRun PlainRunStops<StopCount>::scan(std::string_view text, std::size_t from) const {
    PlainRun run;
    run.end = findFirstOf<StopCount, true>(text.data(), from, text.size(), values_,
                                           run.noBreaksAfterLineEnds);
    return run;
}

template <std::size_t StopCount>
std::size_t PlainRunStops<StopCount>::copy(std::string_view text, std::size_t from,
                                           TextBuffer& output) const {
    const PlainRun run = scan(text, from);
    PlainRun::write(text.substr(from, run.end - from), run.noBreaksAfterLineEnds, output);
    return run.end;
}

template class PlainRunStops<1>;
template class PlainRunStops<2>;
template class PlainRunStops<3>;

void PlainRun::write(std::string_view piece, bool noBreaksAfterLineEnds, TextBuffer& output) {
    // putText keeps putChar's rule for line ends and tabs over the whole piece; where the piece
    // holds no place that the rule applies to, only its start needs looking at.
    if (noBreaksAfterLineEnds) {
        output.putTextWithoutBreaksAfterLineEnds(piece);
    } else {
        output.putText(piece);
    }
}

}  // namespace zendrik
