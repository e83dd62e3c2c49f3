// Short texts a word at a time: the fields of a listing line and the pieces of a route command are
// mostly a few bytes long, and are loaded, copied and looked through by moves of whole words
// rather than byte by byte or through a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zendrik {

inline constexpr std::uint64_t ByteOnes = 0x0101010101010101ULL;
// A byte below this can be a CR, LF or tab; no byte from it on is one.
inline constexpr std::uint64_t LineEndOrTabBound = '\r' + 1;

// Whether the word has a byte below the bound (at most 128): (v - bound * 0x01..01) & ~v &
// 0x80..80 is not 0 exactly then (a borrow can mark a higher byte too, but only after a byte that
// is below the bound).
constexpr bool hasByteBelow(std::uint64_t word, std::uint64_t bound) {
    constexpr std::uint64_t Highs = 0x8080808080808080ULL;
    return ((word - ByteOnes * bound) & ~word & Highs) != 0;
}

// The bytes of a text of one to eight bytes in the low bytes of a word, the first byte lowest, by
// loads that may overlap but never reach beyond the text.
inline std::uint64_t loadShortText(const char* bytes, std::size_t count) {
    if (count >= 4) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + count - 4, 4);
        // Where the two overlap they hold the same bytes.
        return head | (std::uint64_t{tail} << (8 * (count - 4)));
    }
    std::uint64_t word = static_cast<unsigned char>(bytes[0]);
    word |= std::uint64_t{static_cast<unsigned char>(bytes[count / 2])} << (8 * (count / 2));
    word |= std::uint64_t{static_cast<unsigned char>(bytes[count - 1])} << (8 * (count - 1));
    return word;
}

// Whether the bytes hold one below LineEndOrTabBound.
inline bool holdsByteBelowLineEndBound(const char* bytes, std::size_t count) {
    if (count < 8) {
        if (count == 0) return false;
        // The rest of the word filled with the first byte: no other byte comes in.
        const std::uint64_t lowMask = (std::uint64_t{1} << (8 * count)) - 1;
        const std::uint64_t fill = ByteOnes * static_cast<unsigned char>(bytes[0]);
        return hasByteBelow(loadShortText(bytes, count) | (fill & ~lowMask), LineEndOrTabBound);
    }
    std::uint64_t found = 0;
    std::size_t at = 0;
    for (; at + 8 <= count; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        found |= (word - ByteOnes * LineEndOrTabBound) & ~word;
    }
    if (at < count) {
        // The last eight bytes, some of them seen already.
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + count - 8, 8);
        found |= (word - ByteOnes * LineEndOrTabBound) & ~word;
    }
    return (found & 0x8080808080808080ULL) != 0;
}

// Copies the text to `to` and returns its end; with NoteLowBytes, notes in lowBytes when the text
// holds a byte below LineEndOrTabBound (and leaves it as it was otherwise).
template <bool NoteLowBytes>
[[gnu::always_inline]] inline char* copyShortTextNoting(char* to, std::string_view text,
                                                        bool& lowBytes) {
    const char* const from = text.data();
    const std::size_t n = text.size();
    if (n >= 8 && n <= 16) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
        if constexpr (NoteLowBytes)
            lowBytes = lowBytes || hasByteBelow(head, LineEndOrTabBound) ||
                       hasByteBelow(tail, LineEndOrTabBound);
    } else if (n >= 4 && n < 8) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
        if constexpr (NoteLowBytes)
            lowBytes =
                lowBytes || hasByteBelow(head | (std::uint64_t{tail} << 32), LineEndOrTabBound);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) {
            to[i] = from[i];
            if constexpr (NoteLowBytes)
                lowBytes = lowBytes || static_cast<unsigned char>(from[i]) < LineEndOrTabBound;
        }
    } else {
        std::memcpy(to, from, n);
        if constexpr (NoteLowBytes) lowBytes = lowBytes || holdsByteBelowLineEndBound(from, n);
    }
    return to + n;
}

[[gnu::always_inline]] inline char* copyShortText(char* to, std::string_view text, bool& lowBytes) {
    return copyShortTextNoting<true>(to, text, lowBytes);
}

// copyShortText where the bytes do not matter.
[[gnu::always_inline]] inline char* copyShortText(char* to, std::string_view text) {
    bool unused = false;
    return copyShortTextNoting<false>(to, text, unused);
}

}  // namespace zendrik
