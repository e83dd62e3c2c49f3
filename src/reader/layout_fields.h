// The layout pass reads a few numbers out of most listing lines. These read them in place and
// inline: a field cursor that gives what ListingFieldCursor gives, and the short plain numbers
// most fields hold read directly, each with the general reading left to the caller for any
// other text. Every result equals that of the general reading (the tests pin them side by side).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace zendrik {

// The fields of a listing line exactly as ListingFieldCursor walks them: a length byte (or the
// three-byte long form) before each, a stated length that runs past the line cut at its last
// byte before CR LF. The end of the line is found once, not for every field.
class LayoutFieldCursor {
  public:
    explicit LayoutFieldCursor(std::string_view line)
        : line_(line), at_(line.empty() ? 0 : 1), contentEnd_(contentEnd(line)) {}

    // The next field, or false at the end of the line.
    bool next(std::string_view& field) {
        if (at_ >= line_.size()) return false;
        const auto prefix = static_cast<unsigned char>(line_[at_]);
        std::size_t length = 0;
        if (prefix >= 32) {
            // The usual length byte: none of the bytes that end the fields or start the long
            // form lies at or above 32.
            length = prefix - 32u;
            at_ += 1;
        } else if (prefix == 0 || prefix == '\r' || prefix == '\n') {
            return false;
        } else if (prefix == LongLengthByte) {
            if (at_ + 2 >= line_.size()) {
                at_ = line_.size();
                field = {};
                return true;
            }
            const auto high = static_cast<unsigned char>(line_[at_ + 1]);
            const auto low = static_cast<unsigned char>(line_[at_ + 2]);
            length = high < 32 || low < 32 ? 0 : (high - 32u) * 222u + (low - 32u);
            at_ += 3;
        } else {
            at_ += 1;  // any other byte below 32 gives an empty field
        }
        const std::size_t available = at_ <= contentEnd_ ? contentEnd_ - at_ : 0;
        if (length > available) length = available;
        field = std::string_view(line_.data() + at_, length);  // at_ + length <= size
        at_ += length;
        return true;
    }

  private:
    static constexpr unsigned char LongLengthByte = 31;

    // The line without its LF and the CR before it. ListingFieldCursor strips them only down to
    // where the field starts, which leaves the same room after that start.
    // The usual line, which ends with CR LF, is told by one compare of its last two bytes.
    static std::size_t contentEnd(std::string_view line) {
        std::size_t end = line.size();
        constexpr auto LineEnd = std::bit_cast<std::uint16_t>(std::array<char, 2>{'\r', '\n'});
        std::uint16_t last = 0;
        if (end >= sizeof last) {
            std::memcpy(&last, line.data() + end - sizeof last, sizeof last);
            if (last == LineEnd) return end - sizeof last;
        }
        if (end > 0 && line[end - 1] == '\n') --end;
        if (end > 0 && line[end - 1] == '\r') --end;
        return end;
    }

    std::string_view line_;
    std::size_t at_;
    std::size_t contentEnd_;
};

// The first fields of a listing line as LayoutFieldCursor gives them, empty for those the line
// lacks.
template <std::size_t Count>
[[gnu::noinline]] std::array<std::string_view, Count> leadingFieldsByCursor(std::string_view line) {
    std::array<std::string_view, Count> fields{};
    LayoutFieldCursor cursor(line);
    for (std::string_view& field : fields)
        if (!cursor.next(field)) break;
    return fields;
}

// One field of the usual line (see leadingFields), at `at`, which then moves past it; false
// where the line is not usual there. A length byte is read at most at contentEnd, whose CR
// leaves the line to the cursor.
[[gnu::always_inline]] inline bool takeUsualField(std::string_view line, std::size_t contentEnd,
                                                  std::size_t& at, std::string_view& field) {
    const std::size_t prefix = static_cast<unsigned char>(line[at]);
    constexpr std::size_t FirstLengthByte = 32;
    if (prefix < FirstLengthByte || at + 1 + (prefix - FirstLengthByte) > contentEnd) return false;
    const std::size_t length = prefix - FirstLengthByte;
    field = std::string_view(line.data() + at + 1, length);
    at += 1 + length;
    return true;
}

// The fields taken in turn, written out at compile time; the first that is not usual stops
// the rest.
template <std::size_t Count, std::size_t... Index>
[[gnu::always_inline]] inline bool takeUsualFields(std::string_view line, std::size_t contentEnd,
                                                   std::array<std::string_view, Count>& fields,
                                                   std::index_sequence<Index...>) {
    std::size_t at = 1;
    return (takeUsualField(line, contentEnd, at, fields[Index]) && ...);
}

// The same fields. The usual line, whose fields all have the one-byte length and end before
// its CR LF, is read in place without the cursor's checks; any other line (a length byte below
// 32, which ends the fields or starts the long form, or a field cut by the line's end) is left
// to the cursor.
template <std::size_t Count>
[[gnu::always_inline]] inline std::array<std::string_view, Count> leadingFields(
    std::string_view line) {
    constexpr std::size_t LineEndBytes = 2;
    if (line.size() < LineEndBytes || line[line.size() - 2] != '\r' ||
        line[line.size() - 1] != '\n')
        return leadingFieldsByCursor<Count>(line);
    std::array<std::string_view, Count> fields;
    if (!takeUsualFields(line, line.size() - LineEndBytes, fields,
                         std::make_index_sequence<Count>{}))
        return leadingFieldsByCursor<Count>(line);
    return fields;
}

// An optional minus and 1 to 9 digits, and nothing else, is the int it reads as ("-0" is 0);
// false for any other text. Such a number fits an int whatever its digits.
inline bool wholeNumberValue(std::string_view text, int& value) {
    constexpr std::size_t MaxDigits = 9;
    const std::size_t signLength = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::size_t digits = text.size() - signLength;
    if (digits < 1 || digits > MaxDigits) return false;
    int number = 0;
    for (std::size_t i = signLength; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit > 9) return false;
        number = number * 10 + static_cast<int>(digit);
    }
    value = signLength != 0 ? -number : number;
    return true;
}

// The bytes eightByteDigitsValue reads: the most digits it reads at once.
inline constexpr std::size_t DigitWordBytes = 8;

// wholeNumberValue of a field of 1 to 8 bytes that ends at fieldEnd, read as the one 8-byte word
// that ends there: the caller makes sure all eight bytes lie in its text. True, with the value,
// only where every byte of the field is a digit; false leaves the field to wholeNumberValue.
inline bool eightByteDigitsValue(const char* fieldEnd, std::size_t length, int& value) {
    if constexpr (std::endian::native != std::endian::little) return false;
    constexpr std::size_t WordBytes = DigitWordBytes;
    if (length < 1 || length > WordBytes) return false;
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    std::uint64_t word = 0;
    std::memcpy(&word, fieldEnd - WordBytes, WordBytes);
    // The field's first byte is the most significant digit; the bytes before it, the low ones
    // of the word, read as leading zeros.
    const std::uint64_t field = ~std::uint64_t{0} << ((WordBytes - length) * 8);
    word = (word & field) | (Ones * '0' & ~field);
    // A byte is a digit where it less '0' and it plus 0x7F - '9' both stay below 0x80. A byte
    // that is no digit sets the high bit of its own byte in one of the two; only such a byte
    // carries into or borrows from the byte above it.
    constexpr std::uint64_t HighBits = Ones * 0x80;
    if ((((word - Ones * '0') | (word + Ones * (0x7F - '9'))) & HighBits) != 0) return false;
    // Digit pairs, then groups of four, then all eight, each step by one multiplication.
    word = ((word & (Ones * 0x0F)) * (10 * 256 + 1)) >> 8;
    word = ((word & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
    value = static_cast<int>(((word & 0x0000FFFF0000FFFFu) * (10000 * 4294967296u + 1)) >> 32);
    return true;
}

// The powers of ten by which shortDecimalValue divides.
inline constexpr double ShortDecimalPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// textToDouble of an optional minus and 1 to 15 digits with at most one point among them, and
// nothing else; false for any other text. The digits as a whole number and the power of ten
// are both exact in a double, so the one division rounds as reading the text does ("-0" is
// -0.0, as there).
inline bool shortDecimalValue(std::string_view text, double& value) {
    constexpr std::size_t MaxDigits = 15;
    if (text.size() == 1) {
        // The commonest field of all, one digit, is its own value.
        const unsigned digit = static_cast<unsigned char>(text[0]) - static_cast<unsigned>('0');
        if (digit > 9) return false;
        value = static_cast<double>(digit);
        return true;
    }
    constexpr std::size_t DigitPointDigit = 3;
    if (text.size() == DigitPointDigit && text[1] == '.') {
        // The next commonest, a digit, a point and a digit: its two digits over ten, as below.
        const unsigned whole = static_cast<unsigned char>(text[0]) - static_cast<unsigned>('0');
        const unsigned tenths = static_cast<unsigned char>(text[2]) - static_cast<unsigned>('0');
        if (whole <= 9 && tenths <= 9) {
            value = static_cast<double>(whole * 10 + tenths) / ShortDecimalPowersOfTen[1];
            return true;
        }
    }
    const std::size_t signLength = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() - signLength > MaxDigits + 1) return false;
    std::uint64_t digits = 0;
    std::size_t count = 0;
    std::size_t point = 0;  // the digits counted when the point came, plus one; 0 for none
    for (std::size_t i = signLength; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit <= 9) {
            digits = digits * 10 + digit;
            ++count;
        } else if (text[i] == '.' && point == 0) {
            point = count + 1;
        } else {
            return false;
        }
    }
    if (count < 1 || count > MaxDigits) return false;
    const std::size_t fractionDigits = point == 0 ? 0 : count - (point - 1);
    const double magnitude = static_cast<double>(digits) / ShortDecimalPowersOfTen[fractionDigits];
    value = signLength != 0 ? -magnitude : magnitude;
    return true;
}

}  // namespace zendrik
