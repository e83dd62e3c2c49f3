#include "listing/command_listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/token_stack.h"
#include "listing/listing_writer.h"
#include "model/command_codes.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace zendrik {

namespace {

// The bytes trimmed off fields: blanks, line ends, NUL and 0xFF.
constexpr std::array<bool, 256> FieldTrimBytes = [] {
    std::array<bool, 256> trim{};
    for (const unsigned char c : {' ', '\t', '\r', '\n', '\0', '\xFF'}) trim[c] = true;
    return trim;
}();

constexpr bool isFieldTrim(char c) {
    return FieldTrimBytes[static_cast<unsigned char>(c)];
}

std::string_view trimField(std::string_view text) {
    while (!text.empty() && isFieldTrim(text.front())) text.remove_prefix(1);
    while (!text.empty() && isFieldTrim(text.back())) text.remove_suffix(1);
    return text;
}

constexpr bool isSeparator(char c) {
    return c == ';' || c == ',';
}

// From this length on the first length byte of a long field wraps round and could be a line-end
// byte.
constexpr std::size_t WrappingFieldLength = (256 - 32) * 222;

// The longest piece splitArguments pushes before starting a new token.
constexpr std::size_t SplitPieceLength = 254;

}  // namespace

namespace {

// Where listing lines go: a TextBuffer through putChar, or a string by appendListingBytes.
struct BufferSink {
    TextBuffer& buffer;
    void put(char c) { buffer.putChar(static_cast<unsigned char>(c)); }
    void put(std::string_view bytes) { writeListingBytes(buffer, bytes); }
};

struct StringSink {
    std::string& text;
    void put(char c) {
        if (c == '\r' || c == '\n' || c == '\t')
            appendListingBytes(text, std::string_view(&c, 1));
        else
            text.push_back(c);
    }
    void put(std::string_view bytes) {
        // Field texts hold no line ends; only a CR could start one.
        const bool plain = !bytes.empty() && bytes.front() != '\n' && bytes.front() != '\t' &&
                           std::memchr(bytes.data(), '\r', bytes.size()) == nullptr;
        if (plain && !(text.size() >= 2 && text[text.size() - 2] == '\r' && text.back() == '\n'))
            text.append(bytes);
        else
            appendListingBytes(text, bytes);
    }
};

template <class Sink>
void putField(Sink& sink, std::string_view field) {
    const std::size_t length = field.size();
    if (length <= ShortFieldMaxLength) {
        sink.put(static_cast<char>(length + 32));
    } else {
        sink.put(static_cast<char>(31));
        sink.put(static_cast<char>((length / 222 + 32) & 0xFF));
        sink.put(static_cast<char>(length % 222 + 32));
    }
    sink.put(field);
}

template <class Sink>
void putFields(Sink& sink, std::string& arguments) {
    // Trimmed in place: the caller sees the trimmed string, and nothing is allocated.
    const std::string_view kept = trimField(arguments);
    const std::size_t offset = static_cast<std::size_t>(kept.data() - arguments.data());
    const std::size_t keptLength = kept.size();
    arguments.erase(0, offset);
    arguments.resize(keptLength);
    std::string_view rest = arguments;
    for (;;) {
        std::size_t cut = 0;
        while (cut < rest.size() && !isSeparator(rest[cut])) ++cut;
        putField(sink, trimField(rest.substr(0, cut)));
        if (cut == rest.size()) break;
        rest.remove_prefix(cut + 1);
    }
}

template <class Sink>
void putLine(Sink& sink, int code, std::string& arguments) {
    if (code == NoMatch) return;
    char start[1] = {listingCodeByte(code)};
    sink.put(std::string_view(start, 1));
    if (!arguments.empty()) putFields(sink, arguments);
    sink.put(std::string_view("\r\n"));
}

constexpr bool isDroppedAfterLineEnd(char c) {
    return c == '\r' || c == '\n' || c == '\t';
}

bool endsWithLineEnd(const std::string& text) {
    const std::size_t n = text.size();
    return n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n';
}

// The bytes at which the direct line writer stops copying a field: the separators and CR
// (which sends the line the byte-by-byte way).
constexpr std::array<bool, 256> FieldStopBytes = [] {
    std::array<bool, 256> stop{};
    for (const unsigned char c : {';', ',', '\r'}) stop[c] = true;
    return stop;
}();

constexpr bool isFieldStop(char c) {
    return FieldStopBytes[static_cast<unsigned char>(c)];
}

// At least the most bytes a line can take: the code byte, CR LF, and per field its bytes and a
// one-byte length, two more for a field longer than ShortFieldMaxLength. Fields and the
// separators between them together hold at most length + 1 bytes besides their lengths, and
// length / 64 is at least twice the number of long fields (a shift, where dividing by their
// length would cost a multiplication).
constexpr std::size_t lineSizeBound(std::size_t argumentsLength) {
    return 1 + (argumentsLength + 1) + argumentsLength / 64 + 2;
}

constexpr bool longFieldRoomFitsUpTo(std::size_t argumentsLength) {
    for (std::size_t n = 0; n <= argumentsLength; ++n)
        if (2 * (n / (ShortFieldMaxLength + 1)) > n / 64) return false;
    return true;
}
// Longer arguments take the byte-by-byte way.
static_assert(longFieldRoomFitsUpTo(WrappingFieldLength));

// The bytes of a run of the copied arguments that the clean-field walk looks at, one bit each.
struct ArgumentMarks {
    std::uint64_t separators = 0;  // ';' and ','
    std::uint64_t returns = 0;     // CR
    // Bytes up to a space, and 0xFF: every byte trimmed off a field and the few other control
    // bytes, which at a field's edge send the line the plain way.
    std::uint64_t blanks = 0;
};

// The bytes one ArgumentMarks covers, and those looked at together.
constexpr std::size_t MarksBlock = 64;
constexpr std::size_t MarksLane = 16;

#if defined(__SSE2__) || defined(_M_X64)
// The separators, the CRs and the blanks (as ArgumentMarks takes them) of a lane: 0xFF where
// they stand, 0 elsewhere.
[[gnu::always_inline]] inline __m128i separatorBytes(__m128i lane) {
    return _mm_or_si128(_mm_cmpeq_epi8(lane, _mm_set1_epi8(';')),
                        _mm_cmpeq_epi8(lane, _mm_set1_epi8(',')));
}
[[gnu::always_inline]] inline __m128i returnBytes(__m128i lane) {
    return _mm_cmpeq_epi8(lane, _mm_set1_epi8('\r'));
}
[[gnu::always_inline]] inline __m128i blankBytes(__m128i lane) {
    // min(byte, space) == byte for the bytes up to a space.
    return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(lane, _mm_set1_epi8(' ')), lane),
                        _mm_cmpeq_epi8(lane, _mm_set1_epi8(-1)));
}

// The marks of the sixteen bytes of a lane, one bit each.
struct LaneMarks {
    unsigned separators;
    unsigned returns;
    unsigned blanks;
};

[[gnu::always_inline]] inline LaneMarks laneMarks(__m128i lane) {
    return {static_cast<unsigned>(_mm_movemask_epi8(separatorBytes(lane))),
            static_cast<unsigned>(_mm_movemask_epi8(returnBytes(lane))),
            static_cast<unsigned>(_mm_movemask_epi8(blankBytes(lane)))};
}
#endif

// The marks of `count` bytes (1 .. MarksBlock) from `bytes`; bits from `count` on are left for
// the caller to clear. With SSE2 the bytes are read in whole lanes, up to MarksLane - 1 past
// `count`.
ArgumentMarks argumentMarks(const char* bytes, std::size_t count) {
    ArgumentMarks marks;
#if defined(__SSE2__) || defined(_M_X64)
    for (std::size_t i = 0; i < count; i += MarksLane) {
        const LaneMarks lane =
            laneMarks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
        marks.separators |= static_cast<std::uint64_t>(lane.separators) << i;
        marks.returns |= static_cast<std::uint64_t>(lane.returns) << i;
        marks.blanks |= static_cast<std::uint64_t>(lane.blanks) << i;
    }
#else
    for (std::size_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (isSeparator(static_cast<char>(c))) marks.separators |= bit;
        if (c == '\r') marks.returns |= bit;
        if (c <= ' ' || c == 0xFF) marks.blanks |= bit;
    }
#endif
    return marks;
}

// Arguments up to this length are copied and marked in one go, reading and writing no byte
// outside them.
constexpr std::size_t ShortArgumentsMaxLength = MarksBlock;
static_assert(ShortArgumentsMaxLength <= ShortFieldMaxLength);

#if defined(__SSE2__) || defined(_M_X64)
// Arguments of 1 .. MarksLane - 1 bytes in one lane at their places, the lane's bytes past them
// zero: read as two pieces of one width, one at the start and one ending at the end,
// overlapping where the bytes are fewer than both (where both hold the same bytes).
[[gnu::always_inline]] inline __m128i shortArgumentsLane(const char* const bytes,
                                                         const std::size_t size) {
    std::uint64_t low = 0;
    if (size > 8) {
        std::uint64_t last = 0;
        std::memcpy(&low, bytes, 8);
        std::memcpy(&last, bytes + size - 8, 8);
        const std::uint64_t high = last >> (8 * (MarksLane - size));
        return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
    }
    if (size >= 4) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, bytes, 4);
        std::memcpy(&last, bytes + size - 4, 4);
        low = first | (std::uint64_t{last} << (8 * (size - 4)));
    } else if (size >= 2) {
        std::uint16_t first = 0;
        std::uint16_t last = 0;
        std::memcpy(&first, bytes, 2);
        std::memcpy(&last, bytes + size - 2, 2);
        low = first | (std::uint64_t{last} << (8 * (size - 2)));
    } else {
        low = static_cast<unsigned char>(bytes[0]);
    }
    return _mm_set_epi64x(0, static_cast<long long>(low));
}

// For each length of arguments below a lane, as masks over a lane: the place just past them,
// and the places within them.
struct LanePlaces {
    std::array<char, MarksLane> end;
    std::array<char, MarksLane> inside;
};
constexpr std::array<LanePlaces, MarksLane> LanePlacesBySize = [] {
    std::array<LanePlaces, MarksLane> table{};
    for (std::size_t size = 0; size < MarksLane; ++size) {
        for (std::size_t place = 0; place < MarksLane; ++place) {
            table[size].end[place] = place == size ? '\xFF' : '\0';
            table[size].inside[place] = place < size ? '\xFF' : '\0';
        }
    }
    return table;
}();

// writeShortCleanLine for arguments of 1 .. MarksLane - 1 bytes, all in one lane: the length
// bytes too are worked out for every place of the lane at once. A field's length byte stands
// on the separator before it (line[1] for the first field), and the field ends at the next
// separator or the end: from every place on, the next of these is found by a running maximum
// over the lane from its end (of 255 less their places, where 0 stands for none).
[[gnu::always_inline]] inline char* writeLaneLine(char* const line, const char* const bytes,
                                                  const std::size_t size) {
    const __m128i lane = shortArgumentsLane(bytes, size);
    const LanePlaces& placesOfSize = LanePlacesBySize[size];
    const __m128i separators = separatorBytes(lane);
    // The separators and the place just past the arguments; the fields' edge bytes, as
    // writeShortCleanLine takes them, are the first byte and those beside these ends within
    // the arguments.
    const __m128i fieldEnds = _mm_or_si128(
        separators, _mm_loadu_si128(reinterpret_cast<const __m128i*>(placesOfSize.end.data())));
    const __m128i inside =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(placesOfSize.inside.data()));
    const __m128i blanks = blankBytes(lane);
    // Most arguments hold no blank at all (a CR is one), and so nothing to refuse.
    if (_mm_movemask_epi8(_mm_and_si128(blanks, inside)) != 0) {
        const __m128i edges = _mm_or_si128(
            _mm_and_si128(_mm_or_si128(_mm_slli_si128(fieldEnds, 1), _mm_srli_si128(fieldEnds, 1)),
                          inside),
            _mm_setr_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        const __m128i refused = _mm_or_si128(returnBytes(lane), _mm_and_si128(blanks, edges));
        if (_mm_movemask_epi8(refused) != 0) return nullptr;
    }
    const __m128i fromTop =
        _mm_setr_epi8(-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16);
    __m128i next = _mm_and_si128(fieldEnds, fromTop);
    next = _mm_max_epu8(next, _mm_srli_si128(next, 1));
    next = _mm_max_epu8(next, _mm_srli_si128(next, 2));
    next = _mm_max_epu8(next, _mm_srli_si128(next, 4));
    next = _mm_max_epu8(next, _mm_srli_si128(next, 8));
    // On a separator at p, with 255 - q for the next end q after it: the length byte
    // q - p - 1 + 32, that is 30 - p - (255 - q) modulo 256.
    const __m128i lengths =
        _mm_sub_epi8(_mm_setr_epi8(30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15),
                     _mm_srli_si128(next, 1));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(line + 2),
        _mm_or_si128(_mm_and_si128(separators, lengths), _mm_andnot_si128(separators, lane)));
    // The first field ends at q = 255 - next[0]: its length byte is q + 32.
    line[1] = static_cast<char>(31 - _mm_cvtsi128_si32(next));
    line[2 + size] = '\r';
    line[3 + size] = '\n';
    return line + size + 4;
}
#endif

// Copies `size` bytes (MarksLane .. ShortArgumentsMaxLength, any from 1 without SSE2) from
// `bytes` to `copy` and gives their marks. Reads and writes no byte outside them.
[[gnu::always_inline]] inline ArgumentMarks copyShortArguments(char* const copy,
                                                               const char* const bytes,
                                                               const std::size_t size) {
#if defined(__SSE2__) || defined(_M_X64)
    // Lanes from the start on, the last one ending at the end (and so overlapping the one
    // before it).
    ArgumentMarks marks;
    for (std::size_t next = 0;; next += MarksLane) {
        const std::size_t at = std::min(next, size - MarksLane);
        const __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + at), lane);
        const LaneMarks marked = laneMarks(lane);
        marks.separators |= static_cast<std::uint64_t>(marked.separators) << at;
        marks.returns |= static_cast<std::uint64_t>(marked.returns) << at;
        marks.blanks |= static_cast<std::uint64_t>(marked.blanks) << at;
        if (at == size - MarksLane) return marks;
    }
#else
    std::memcpy(copy, bytes, size);
    ArgumentMarks marks = argumentMarks(copy, size);
    const std::uint64_t inArguments =
        size == MarksBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
    marks.separators &= inArguments;
    marks.returns &= inArguments;
    marks.blanks &= inArguments;
    return marks;
#endif
}

// The room writeShortCleanLine takes, whatever the arguments' length: the longest line it
// writes, and a whole lane from where the arguments are copied to.
constexpr std::size_t ShortLineRoom =
    std::max(lineSizeBound(ShortArgumentsMaxLength), 2 + MarksLane);

// The most common line: arguments of at most ShortArgumentsMaxLength bytes without a CR whose
// fields neither start nor end with a byte to trim (which holds for most commands as the
// matcher captures them). Such a line is the code byte and the arguments with a length byte in
// front of each field, the separators' places taken by the length bytes of the fields after
// them: the arguments are copied in one piece while their separators, CRs and blanks are
// marked, and the length bytes are put in from the marks. `line` has room for ShortLineRoom
// bytes. Returns one past the line's end, or nullptr for any other arguments.
[[gnu::always_inline]] inline char* writeShortCleanLine(char* const line, char codeByte,
                                                        std::string_view arguments) {
    const std::size_t size = arguments.size();
    line[0] = codeByte;
    if (size == 0) {
        line[1] = '\r';
        line[2] = '\n';
        return line + 3;
    }
#if defined(__SSE2__) || defined(_M_X64)
    if (size < MarksLane) return writeLaneLine(line, arguments.data(), size);
#endif
    char* const copy = line + 2;
    const ArgumentMarks marks = copyShortArguments(copy, arguments.data(), size);
    std::uint64_t separators = marks.separators;
    // The edge bytes of the fields: the first after the start or a separator, the last before a
    // separator or the end. An empty field's edges fall on a separator or past the end, which
    // are no blanks, so a blank edge is always one that trimming would take off.
    const std::uint64_t edges =
        (separators << 1) | 1 | (separators >> 1) | (std::uint64_t{1} << (size - 1));
    if (marks.returns != 0 || (marks.blanks & edges) != 0) return nullptr;
    // Where the length byte of the field being walked goes, as an index into the line: 1,
    // then the place of each separator. A field's length is the distance from its length byte
    // to the next one (or to the end), less one.
    std::size_t prefix = 1;
    for (; separators != 0; separators &= separators - 1) {
        const std::size_t at = 2 + static_cast<unsigned>(std::countr_zero(separators));
        line[prefix] = static_cast<char>(at - prefix - 1 + 32);
        prefix = at;
    }
    const std::size_t end = 2 + size;
    line[prefix] = static_cast<char>(end - prefix - 1 + 32);
    line[end] = '\r';
    line[end + 1] = '\n';
    return line + end + 2;
}

// The room the direct writers need for a line: lineSizeBound of the arguments' length, and
// what the whole-lane reads and writes take past the copied arguments.
constexpr std::size_t directLineRoom(std::size_t argumentsLength) {
    return lineSizeBound(argumentsLength) + MarksLane;
}
constexpr bool laneReadsFitUpTo(std::size_t argumentsLength) {
    for (std::size_t n = 0; n <= argumentsLength; ++n)
        if (2 + (n + MarksLane - 1) / MarksLane * MarksLane > directLineRoom(n)) return false;
    return true;
}
static_assert(laneReadsFitUpTo(WrappingFieldLength));
static_assert(directLineRoom(0) >= 2 + MarksLane);
static_assert(NoMatch < AnnotationCode && listingCode('\r') < AnnotationCode);

// The line writeShortCleanLine writes, for arguments of any length: the fields must also be
// short. The arguments are copied in one piece, and the marks of the copy are taken 64 bytes
// at a time. `line` has room for directLineRoom of the arguments' length. Returns one past the
// line's end, or nullptr for any other arguments.
char* writeLineOfCleanFields(char* const line, char codeByte, std::string_view arguments) {
    const std::size_t size = arguments.size();
    line[0] = codeByte;
    char* const copy = line + 2;
    std::memcpy(copy, arguments.data(), size);
    // Where the length byte of the field being walked goes: line[1], then each separator.
    char* prefix = line + 1;
    // Bit 0: a field starts at the block's first byte (the arguments' first, or one after a
    // separator that ended the block before).
    std::uint64_t startsBlock = 1;
    // Bit 0: the last byte of the block before is a blank.
    std::uint64_t blankBefore = 0;
    for (std::size_t block = 0; block < size; block += MarksBlock) {
        const std::size_t count = std::min(MarksBlock, size - block);
        const std::uint64_t inBlock =
            count == MarksBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        const ArgumentMarks marks = argumentMarks(copy + block, count);
        std::uint64_t separators = marks.separators & inBlock;
        const std::uint64_t blanks = marks.blanks & inBlock;
        // The edge bytes of the fields: the first after a start or a separator, the last before
        // a separator or the end. An empty field's edges fall on a separator or past the end,
        // which are no blanks, so a blank edge is always one that trimming would take off.
        const std::uint64_t firsts = (separators << 1) | startsBlock;
        std::uint64_t lasts = separators >> 1;
        if (block + count == size) lasts |= std::uint64_t{1} << (count - 1);
        if ((marks.returns & inBlock) != 0 || (blanks & (firsts | lasts)) != 0 ||
            (separators & blankBefore) != 0)
            return nullptr;
        startsBlock = separators >> (MarksBlock - 1);
        blankBefore = blanks >> (MarksBlock - 1);
        for (; separators != 0; separators &= separators - 1) {
            char* const at = copy + block + static_cast<unsigned>(std::countr_zero(separators));
            const auto length = static_cast<std::size_t>(at - (prefix + 1));
            if (length > ShortFieldMaxLength) return nullptr;
            *prefix = static_cast<char>(length + 32);
            prefix = at;
        }
    }
    char* const end = copy + size;
    const auto length = static_cast<std::size_t>(end - (prefix + 1));
    if (length > ShortFieldMaxLength) return nullptr;
    *prefix = static_cast<char>(length + 32);
    end[0] = '\r';
    end[1] = '\n';
    return end + 2;
}

// Writes the line for arguments that hold no CR, where no line end can form inside the line:
// the code byte and the length bytes are no line-end bytes, and trimmed fields neither start
// nor end with one. `line` has room for lineSizeBound of the arguments' length. Returns one
// past the line's end, or nullptr when the trimmed arguments hold a CR.
char* writePlainLine(char* const line, char codeByte, std::string_view arguments) {
    char* out = line;
    *out++ = codeByte;
    // Only empty arguments give no field: blanks alone give one empty field.
    if (!arguments.empty()) {
        // Most argument strings have nothing to trim at either end.
        if (isFieldTrim(arguments.front()) || isFieldTrim(arguments.back()))
            arguments = trimField(arguments);
        const char* at = arguments.data();
        const char* const end = at + arguments.size();
        for (;;) {
            // Leading blanks of a field are dropped (the field is copied from its first other
            // byte); trailing ones are taken back once the field is copied.
            while (at != end && isFieldTrim(*at)) {
                if (*at == '\r') return nullptr;
                ++at;
            }
            char* const prefix = out++;
            char* const fieldStart = out;
            while (at != end && !isFieldStop(*at)) *out++ = *at++;
            if (at != end && *at == '\r') return nullptr;
            while (out != fieldStart && isFieldTrim(out[-1])) --out;
            const auto length = static_cast<std::size_t>(out - fieldStart);
            if (length <= ShortFieldMaxLength) {
                *prefix = static_cast<char>(length + 32);
            } else {
                // Rare: the field moves two bytes on to make room for the long length form.
                std::memmove(fieldStart + 2, fieldStart, length);
                prefix[0] = static_cast<char>(31);
                prefix[1] = static_cast<char>((length / 222 + 32) & 0xFF);
                prefix[2] = static_cast<char>(length % 222 + 32);
                out += 2;
            }
            if (at == end) break;
            ++at;  // the separator
        }
    }
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Whether a line must be written byte by byte: a code byte that a line end before it would
// drop, or a field long enough that its length bytes could be line-end bytes.
bool needsByteByByte(char codeByte, std::string_view arguments) {
    return isDroppedAfterLineEnd(codeByte) || arguments.size() >= WrappingFieldLength;
}

// The line written straight into room for directLineRoom of the arguments' length: one past its
// end, or nullptr where it must be written byte by byte.
char* writeDirectLine(char* line, char codeByte, std::string_view arguments) {
    if (arguments.size() <= ShortArgumentsMaxLength) {
        if (char* const end = writeShortCleanLine(line, codeByte, arguments)) return end;
    } else if (char* const end = writeLineOfCleanFields(line, codeByte, arguments)) {
        return end;
    }
    return writePlainLine(line, codeByte, arguments);
}

// The byte-by-byte way, from a copy of the arguments (which putLine trims, and from which
// blanks alone still give one empty field).
void appendLineByteByByte(std::string& listing, int code, std::string_view arguments) {
    std::string copy(arguments);
    StringSink sink{listing};
    putLine(sink, code, copy);
}

}  // namespace

void writeListingField(TextBuffer& listing, std::string_view field) {
    BufferSink sink{listing};
    putField(sink, field);
}

void writeListingFields(TextBuffer& listing, std::string& arguments) {
    BufferSink sink{listing};
    putFields(sink, arguments);
}

void writeListingLine(TextBuffer& listing, int code, std::string& arguments) {
    BufferSink sink{listing};
    putLine(sink, code, arguments);
}

void writeListingLine(TextBuffer& listing, int code) {
    std::string none;
    writeListingLine(listing, code, none);
}

void appendListingLine(std::string& listing, int code, std::string_view arguments) {
    if (code == NoMatch) return;
    const char codeByte = listingCodeByte(code);
    if (!needsByteByByte(codeByte, arguments)) {
        const std::size_t lineStart = listing.size();
        listing.resize(lineStart + directLineRoom(arguments.size()));
        char* const end = writeDirectLine(listing.data() + lineStart, codeByte, arguments);
        listing.resize(end != nullptr ? static_cast<std::size_t>(end - listing.data()) : lineStart);
        if (end != nullptr) return;
    }
    appendLineByteByByte(listing, code, arguments);
}

namespace {

// Every line but those writeShortCleanLine writes into room already there. Kept out of line,
// so that the short way, which nearly every line takes, calls nothing and saves and restores
// no registers.
[[gnu::noinline]] void appendOtherListingLine(ListingWriter& listing, int code,
                                              std::string_view arguments) {
    if (code == NoMatch) return;
    const char codeByte = listingCodeByte(code);
    if (!needsByteByByte(codeByte, arguments)) {
        char* const line = listing.room(directLineRoom(arguments.size()));
        if (char* const end = writeDirectLine(line, codeByte, arguments)) {
            listing.advanceTo(end);
            return;
        }
    }
    listing.appendThrough(
        [code, arguments](std::string& text) { appendLineByteByByte(text, code, arguments); });
}

}  // namespace

void appendListingLine(ListingWriter& listing, int code, std::string_view arguments) {
    // Arguments shorter than a lane, most of them (the lanes of longer ones take more
    // registers than the rest of the way, and would have them saved for every line), and the
    // codes from AnnotationCode to the one whose code byte is 255: neither NoMatch nor a code
    // whose code byte a line end before it would drop.
    if (arguments.size() < MarksLane &&
        static_cast<unsigned>(code - AnnotationCode) <= 255 - 32 - AnnotationCode &&
        listing.hasRoom(ShortLineRoom)) {
        char* const line = listing.end();
        if (char* const end = writeShortCleanLine(line, listingCodeByte(code), arguments)) {
            listing.advanceTo(end);
            return;
        }
    }
    appendOtherListingLine(listing, code, arguments);
}

void appendListingLine(ListingWriter& listing, int code) {
    appendListingLine(listing, code, std::string_view{});
}

void appendListingLine(std::string& listing, int code, std::string& arguments) {
    if (code == NoMatch) return;
    appendListingLine(listing, code, std::string_view(arguments));
    // As putFields leaves them: trimmed, once the line is written from them.
    if (!arguments.empty() && (isFieldTrim(arguments.front()) || isFieldTrim(arguments.back()))) {
        const std::string_view kept = trimField(arguments);
        const std::size_t offset = static_cast<std::size_t>(kept.data() - arguments.data());
        const std::size_t keptLength = kept.size();
        arguments.erase(0, offset);
        arguments.resize(keptLength);
    }
}

void appendListingLine(std::string& listing, int code) {
    appendListingLine(listing, code, std::string_view{});
}

void appendListingBytes(std::string& listing, std::string_view bytes) {
    // TextBuffer::putChar's rule: after CR LF, CR, LF and tab are dropped until another
    // character comes. Between line ends the bytes go in as whole pieces.
    while (!bytes.empty()) {
        if (endsWithLineEnd(listing)) {
            std::size_t dropped = 0;
            while (dropped < bytes.size() && isDroppedAfterLineEnd(bytes[dropped])) ++dropped;
            bytes.remove_prefix(dropped);
            if (bytes.empty()) return;
        }
        std::size_t take = 0;
        if (!listing.empty() && listing.back() == '\r' && bytes.front() == '\n') {
            take = 1;
        } else {
            const std::size_t lineEnd = bytes.find("\r\n");
            take = lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 2;
        }
        listing.append(bytes.data(), take);
        bytes.remove_prefix(take);
    }
}

TextBuffer listingBuffer(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        // A buffer made from text ends at a zero byte; this one is written out in full.
        TextBuffer buffer(static_cast<int>(text.size()));
        writeListingBytes(buffer, text);
        return buffer;
    }
    TextBuffer buffer = TextBuffer::fromText(text);
    buffer.setReading(false);
    buffer.setPosition(buffer.getLength(), SeekOrigin::Start);
    return buffer;
}

TextBuffer listingBuffer(std::string&& text) {
    if (text.find('\0') != std::string::npos)
        return listingBuffer(static_cast<const std::string&>(text));
    // As the copying form does, in writing mode at the end of the text.
    TextBuffer buffer = TextBuffer::fromOwnedText(std::move(text));
    buffer.setReading(false);
    buffer.setPosition(buffer.getLength(), SeekOrigin::Start);
    return buffer;
}

bool ArgumentPieceCursor::next(std::string_view& piece) {
    if (done_) return false;
    for (std::size_t i = 0;; ++i) {
        if (i == rest_.size()) {
            piece = rest_;
            done_ = true;
            return true;
        }
        // A separator ends a piece; so does a piece's full length, whose next character (the
        // one that would have been the 255th) is dropped as a separator is.
        if (isSeparator(rest_[i]) || i == SplitPieceLength) {
            piece = rest_.substr(0, i);
            rest_.remove_prefix(i + 1);
            return true;
        }
    }
}

void splitArguments(std::string_view arguments, TokenStack& stack) {
    std::vector<std::string_view> pieces;
    ArgumentPieceCursor cursor(arguments);
    std::string_view piece;
    while (cursor.next(piece)) pieces.push_back(piece);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) stack.pushText(*it);
}

bool ListingFieldCursor::next(std::string_view& field) {
    if (at_ >= line_.size()) return false;
    const unsigned char prefix = static_cast<unsigned char>(line_[at_]);
    if (prefix == 0 || prefix == '\r' || prefix == '\n') return false;
    std::size_t length = 0;
    if (prefix == 31) {
        if (at_ + 2 >= line_.size()) {
            at_ = line_.size();
            field = {};
            return true;
        }
        length = static_cast<std::size_t>((static_cast<unsigned char>(line_[at_ + 1]) - 32) * 222 +
                                          (static_cast<unsigned char>(line_[at_ + 2]) - 32));
        if (static_cast<int>(static_cast<unsigned char>(line_[at_ + 1])) < 32 ||
            static_cast<int>(static_cast<unsigned char>(line_[at_ + 2])) < 32)
            length = 0;
        at_ += 3;
    } else {
        length = prefix >= 32 ? prefix - 32u : 0u;
        at_ += 1;
    }
    // A stated length that runs past the line is cut at the line's last byte.
    std::size_t end = line_.size();
    if (end > at_ && line_[end - 1] == '\n') --end;
    if (end > at_ && line_[end - 1] == '\r') --end;
    const std::size_t available = at_ <= end ? end - at_ : 0;
    if (length > available) length = available;
    field = line_.substr(at_, length);
    at_ += length;
    return true;
}

void readListingFields(std::string_view line, TokenStack& stack) {
    std::vector<std::string_view> fields;
    ListingFieldCursor cursor(line);
    std::string_view field;
    while (cursor.next(field)) fields.push_back(field);
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) stack.pushText(*it);
}

std::string_view listingFieldView(std::string_view line, int n) {
    ListingFieldCursor cursor(line);
    std::string_view field;
    for (int i = 1; cursor.next(field); ++i)
        if (i == n) return field;
    return {};
}

std::string listingField(std::string_view line, int n) {
    return std::string(listingFieldView(line, n));
}

double listingFieldAsFloat(std::string_view line, int n) {
    return textToDouble(listingFieldView(line, n));
}

}  // namespace zendrik
