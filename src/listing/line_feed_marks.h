// Line feeds of a block of text as a bit mask: bit i is set when the byte at i is a line feed.
// Readers that go through a whole listing find its line ends 64 bytes at a time with it instead
// of a search from every line's start.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zendrik {

using LineFeedMarks = std::uint64_t;
// The bytes one mask covers: one bit per byte.
inline constexpr std::size_t LineFeedMarksBlock = 64;

// The marks of the `count` bytes (at most LineFeedMarksBlock) from `bytes`.
inline LineFeedMarks lineFeedMarks(const char* bytes, std::size_t count) {
#if defined(__SSE2__)
    if (count == LineFeedMarksBlock) {
        // The four lanes written out: a loop over them costs as much again as the compares.
        const __m128i feeds = _mm_set1_epi8('\n');
        const auto lane0 = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), feeds)));
        const auto lane1 = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16)), feeds)));
        const auto lane2 = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 32)), feeds)));
        const auto lane3 = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 48)), feeds)));
        return LineFeedMarks{lane0} | (LineFeedMarks{lane1} << 16) | (LineFeedMarks{lane2} << 32) |
               (LineFeedMarks{lane3} << 48);
    }
#endif
    LineFeedMarks marks = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] == '\n') marks |= LineFeedMarks{1} << i;
    return marks;
}

}  // namespace zendrik
