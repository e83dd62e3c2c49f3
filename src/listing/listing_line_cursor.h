// ListingLineCursor: the lines of a command listing as every reader of the listing sees them.
// The listing ends at its first zero byte or 0xFF byte; a line ends after its line feed, and a
// line longer than ListingLineMaxSize - 2 bytes comes in pieces of that size. Lines are views
// into the text, which has to outlive the cursor.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "listing/command_listing.h"

namespace zendrik {

class ListingLineCursor {
  public:
    // The most bytes one line (or piece of one) holds.
    static constexpr std::size_t LinePieceMaxLength =
        static_cast<std::size_t>(ListingLineMaxSize) - 2;

    explicit ListingLineCursor(std::string_view text) : text_(text.substr(0, stopOffset(text))) {}

    // The next line with its line end, or false at the end of the listing.
    bool next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        const std::size_t span = std::min(text_.size() - at_, LinePieceMaxLength);
        const void* lineFeed = std::memchr(text_.data() + at_, '\n', span);
        const std::size_t end =
            lineFeed != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text_.data()) + 1
                : at_ + span;
        line = text_.substr(at_, end - at_);
        at_ = end;
        return true;
    }
    void rewind() { at_ = 0; }
    // Bytes before the next line.
    std::size_t position() const { return at_; }
    // The listing up to where reading stops.
    std::string_view text() const { return text_; }

    // Where reading a listing text stops: its first zero or 0xFF byte, else its end.
    static std::size_t stopOffset(std::string_view text) {
        std::size_t stop = text.size();
        if (stop == 0) return 0;
#if defined(__SSE2__)
        // Both bytes looked for in one pass, 64 bytes a round: a whole listing is read once,
        // not twice. The lowest of a round's bytes is 0 when it holds a zero byte, the highest
        // 0xFF when it holds a 0xFF; the round that holds either is searched byte by byte.
        const char* const bytes = text.data();
        const auto load = [bytes](std::size_t at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        };
        std::size_t at = 0;
        for (; at + 64 <= stop; at += 64) {
            const __m128i a = load(at), b = load(at + 16), c = load(at + 32), d = load(at + 48);
            const __m128i lowest = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
            const __m128i highest = _mm_max_epu8(_mm_max_epu8(a, b), _mm_max_epu8(c, d));
            const __m128i found =
                _mm_or_si128(_mm_cmpeq_epi8(lowest, _mm_setzero_si128()),
                             _mm_cmpeq_epi8(highest, _mm_set1_epi8(static_cast<char>(0xFF))));
            if (_mm_movemask_epi8(found) != 0) break;
        }
        for (; at < stop; ++at)
            if (bytes[at] == '\0' || bytes[at] == static_cast<char>(0xFF)) return at;
        return stop;
#else
        if (const void* zero = std::memchr(text.data(), '\0', stop))
            stop = static_cast<std::size_t>(static_cast<const char*>(zero) - text.data());
        if (const void* high = std::memchr(text.data(), 0xFF, stop))
            stop = static_cast<std::size_t>(static_cast<const char*>(high) - text.data());
        return stop;
#endif
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace zendrik
