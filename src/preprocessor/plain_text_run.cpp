#include "preprocessor/plain_text_run.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace zendrik {

namespace {

// The first of four byte values (repeat one to look for fewer) in data[from, to), or to.
std::size_t findFirstOf(const char* data, std::size_t from, std::size_t to,
                        const std::array<unsigned char, 4>& values) {
    std::size_t i = from;
#if defined(__SSE2__) || defined(_M_X64)
    // Sixteen characters at once.
    const __m128i v0 = _mm_set1_epi8(static_cast<char>(values[0]));
    const __m128i v1 = _mm_set1_epi8(static_cast<char>(values[1]));
    const __m128i v2 = _mm_set1_epi8(static_cast<char>(values[2]));
    const __m128i v3 = _mm_set1_epi8(static_cast<char>(values[3]));
    for (; i + 16 <= to; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, v0), _mm_cmpeq_epi8(block, v1)),
                         _mm_or_si128(_mm_cmpeq_epi8(block, v2), _mm_cmpeq_epi8(block, v3)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
#else
    // Eight characters at once: a byte of word ^ (value * LowBits) is zero where the value
    // stands, and (x - LowBits) & ~x & HighBits marks the lowest zero byte exactly (a borrow can
    // only mark bytes above it), so the lowest mark over all values is the first match.
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t LowBits = 0x0101010101010101ULL;
        constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
        for (; i + 8 <= to; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + i, sizeof word);
            std::uint64_t marks = 0;
            for (const unsigned char value : values) {
                const std::uint64_t x = word ^ (value * LowBits);
                marks |= (x - LowBits) & ~x & HighBits;
            }
            if (marks != 0) return i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
        }
    }
#endif
    for (; i < to; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == values[0] || c == values[1] || c == values[2] || c == values[3]) return i;
    }
    return to;
}

}  // namespace

std::size_t PlainRunStops::findEnd(std::string_view text, std::size_t from) const {
    return findFirstOf(text.data(), from, text.size(), stops_);
}

std::size_t PlainRunStops::copy(std::string_view text, std::size_t from, TextBuffer& output) const {
    const std::size_t end = findEnd(text, from);
    // putText keeps putChar's rule for line ends and tabs over the whole run.
    output.putText(text.substr(from, end - from));
    return end;
}

void reportRunProgress(ProgressReporter& progress, std::int64_t first, std::int64_t last,
                       std::int64_t length) {
    if (length <= 0) return;
    std::int64_t position = first;
    while (position <= last) {
        const std::int64_t value = position * 100 / length;
        progress.report(static_cast<int>(value));
        // The first position whose value is greater: position * 100 >= (value + 1) * length.
        position = ((value + 1) * length + 99) / 100;
    }
}

}  // namespace zendrik
