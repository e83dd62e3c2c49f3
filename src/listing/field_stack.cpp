#include "listing/field_stack.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "listing/command_listing.h"

namespace zendrik {

namespace {

// Room for any float printed with "%f": up to 39 integer digits, a sign, a point and six
// decimals.
constexpr std::size_t FixedTextRoom = 64;
// The cells a stack makes room for at first: more than the fields of the usual line.
constexpr std::size_t MinCellCapacity = 16;
// Decimals of "%f".
constexpr int FixedDecimals = 6;

constexpr bool isDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

// The most digits that always fit an int.
constexpr std::size_t SafeDigits = 9;

// The short way of reading the usual field: an optional minus and at most nine digits, up to the
// end or another character. `end` is where the digits end, 0 when the text is not of that kind
// (no digits, or more than nine), which the long way reads.
struct ShortInt {
    int value;
    std::size_t end;
};

[[gnu::always_inline]] inline ShortInt readShortInt(std::string_view text) {
    // The usual field: a few digits.
    if (std::uint32_t digits = 0; readDigitWord(text, digits))
        return {static_cast<int>(digits), text.size()};
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t limit = std::min(text.size(), first + SafeDigits);
    int value = 0;
    std::size_t at = first;
    while (at < limit && isDigit(text[at])) value = value * 10 + (text[at++] - '0');
    if (at == first || (at < text.size() && isDigit(text[at]))) return {0, 0};
    return {first == 1 ? -value : value, at};
}

// textToInt, with the short way for the usual field.
[[gnu::always_inline]] inline int fieldToInt(std::string_view text) {
    const ShortInt read = readShortInt(text);
    return read.end != 0 ? read.value : textToInt(text);
}

// The most significant digits whose value a double holds exactly (10^15 < 2^53).
constexpr std::size_t ExactDigits = 15;
constexpr std::array<double, ExactDigits + 1> PowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// textToDouble, with a short way for the usual field: an optional minus, digits and maybe a point
// and more digits, fifteen digits at most, and nothing else. Its digits and the power of ten are
// then both exact doubles, and their quotient is the correctly rounded value that the long way
// finds too.
[[gnu::always_inline]] inline double fieldToDouble(std::string_view text) {
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    // The most frequent offset of all after whole ones, such as "3.8": a digit, a point and a
    // digit, told at once.
    if (text.size() == first + 3 && text[first + 1] == '.' && isDigit(text[first]) &&
        isDigit(text[first + 2])) {
        const auto digits =
            static_cast<std::uint64_t>((text[first] - '0') * 10 + (text[first + 2] - '0'));
        const double value = static_cast<double>(digits) / PowersOfTen[1];
        return first == 1 ? -value : value;
    }
    std::size_t at = first;
    std::uint64_t digits = 0;
    std::size_t count = 0;
    while (at < text.size() && isDigit(text[at])) {
        digits = digits * 10 + static_cast<std::uint64_t>(text[at++] - '0');
        ++count;
    }
    const std::size_t integerDigits = count;
    std::size_t decimals = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[at++] - '0');
            ++count;
            ++decimals;
        }
    }
    if (integerDigits == 0 || count > ExactDigits || at != text.size()) return textToDouble(text);
    const double value = static_cast<double>(digits) / PowersOfTen[decimals];
    return first == 1 ? -value : value;
}

constexpr std::uint64_t MillionthsPerUnit = 1000000;
// Floats from this size on go the long way (their millionths would not fit the arithmetic).
constexpr double LargeFloat = 4294967296.0;
// Adding 2^52 to a double below it leaves no bits for a fraction: the sum is the value rounded
// to a whole number, half to even, and taking 2^52 off again is exact.
constexpr double WholeRounding = 4503599627370496.0;

// The two digits of every number below 100, for printing two digits at a time.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

char* writeDigitPair(char* at, std::uint32_t value) {
    // One two-byte move.
    std::memcpy(at, &DigitPairs[2 * value], 2);
    return at + 2;
}

// "%f" of a double, as to_chars prints it with the same precision. Kept out of line, as are the
// other rare cases, so that the usual value needs no saved registers.
[[gnu::noinline]] char* writeDoubleFixedSix(char* at, double value) {
    return std::to_chars(at, at + FixedSixTextMaxLength, value, std::chars_format::fixed,
                         FixedDecimals)
        .ptr;
}

// The millionths below a unit times 2^32 / 10^4: the product's top 32 bits are the first digit
// pair, and each multiply of its low 32 bits by a hundred moves the next pair up. The scale,
// rounded up, errs by less than 0.28 per millionth; below a million millionths that is under
// 2^32 / 10^4, which the two multiplies by a hundred leave under one unit of the last pair, so
// every pair comes out exact.
constexpr std::uint64_t PairScale = 429497;
constexpr unsigned PairShift = 32;
constexpr std::uint64_t Hundred = 100;
// ".000000" with its terminating zero: eight bytes.
constexpr std::size_t WholeFractionText = 8;

// The point and the six decimals of the millionths below a unit.
[[gnu::always_inline]] inline char* writeSixDecimals(char* at, std::uint32_t fraction) {
    if (fraction == 0) {
        // A whole number: the point and six zeros, as one move (the room holds the byte after).
        std::memcpy(at, ".000000", WholeFractionText);
        return at + WholeFractionText - 1;
    }
    *at++ = '.';
    std::uint64_t scaled = fraction * PairScale;
    at = writeDigitPair(at, static_cast<std::uint32_t>(scaled >> PairShift));
    scaled = static_cast<std::uint32_t>(scaled) * Hundred;
    at = writeDigitPair(at, static_cast<std::uint32_t>(scaled >> PairShift));
    scaled = static_cast<std::uint32_t>(scaled) * Hundred;
    return writeDigitPair(at, static_cast<std::uint32_t>(scaled >> PairShift));
}

// A value of more than one integer digit.
[[gnu::noinline]] char* writeLongerFixedSix(char* at, std::uint32_t whole, std::uint32_t fraction) {
    at = std::to_chars(at, at + DecimalTextMaxLength, whole).ptr;
    return writeSixDecimals(at, fraction);
}

}  // namespace

// "%f" of a float: the exact value in millionths, rounded half to even, as printf rounds.
char* writeFixedSix(char* at, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits == 0) {
        // The most frequent offset.
        constexpr std::string_view Zero = "0.000000";
        std::memcpy(at, Zero.data(), Zero.size());
        return at + Zero.size();
    }
    const double magnitude = std::fabs(static_cast<double>(value));
    // Infinities and NaN fail the test too.
    if (!(magnitude < LargeFloat)) return writeDoubleFixedSix(at, static_cast<double>(value));
    // A float's 24 bits times 10^6 (below 2^20) fit a double's 53: the millionths are exact
    // before the rounding, and below 2^52 as the value is below 2^32.
    const double millionthsExact = magnitude * static_cast<double>(MillionthsPerUnit);
    // Converted as a signed number, which needs no test for the top bit.
    const auto millionths = static_cast<std::uint64_t>(
        static_cast<std::int64_t>((millionthsExact + WholeRounding) - WholeRounding));
    // printf writes the sign of every negative value, -0 and values that round to 0 included.
    if ((bits >> 31) != 0) *at++ = '-';
    // Below 2^32 units, as the value is.
    const auto whole = static_cast<std::uint32_t>(millionths / MillionthsPerUnit);
    const auto fraction = static_cast<std::uint32_t>(millionths % MillionthsPerUnit);
    // Most offsets have one integer digit.
    if (whole >= 10) return writeLongerFixedSix(at, whole, fraction);
    *at++ = static_cast<char>('0' + whole);
    return writeSixDecimals(at, fraction);
}

char* writeLongerDecimal(char* at, int value) {
    return std::to_chars(at, at + DecimalTextMaxLength, value).ptr;
}

void appendDecimal(std::string& out, int value) {
    char text[DecimalTextMaxLength];
    out.append(text, static_cast<std::size_t>(writeDecimal(text, value) - text));
}

void appendFixedSix(std::string& out, float value) {
    char text[FixedSixTextMaxLength];
    out.append(text, static_cast<std::size_t>(writeFixedSix(text, value) - text));
}

void appendFixedSix(std::string& out, double value) {
    // to_chars with a precision prints what printf prints for the same conversion.
    char text[FixedTextRoom + 256];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, FixedDecimals);
    out.append(text, static_cast<std::size_t>(result.ptr - text));
}

bool ListingFields::nextUnusual(std::string_view& field) {
    const std::size_t size = line_.size();
    const std::size_t end = listingContentEnd(line_);
    const auto prefix = static_cast<unsigned char>(line_[at_]);
    std::size_t length = 0;
    if (prefix == LongFieldPrefix) {
        if (at_ + 2 >= size) {
            // A long length cut off by the line end: one empty field, and no more.
            field = std::string_view(line_.data() + size, 0);
            at_ = size;
            return true;
        }
        const unsigned high = static_cast<unsigned char>(line_[at_ + 1]);
        const unsigned low = static_cast<unsigned char>(line_[at_ + 2]);
        if (high >= 32 && low >= 32) length = (high - 32) * LongFieldBase + (low - 32);
        at_ += 3;
    } else {
        length = prefix >= FirstFieldLengthByte ? prefix - FirstFieldLengthByte : 0u;
        at_ += 1;
    }
    const std::size_t available = at_ < end ? end - at_ : 0;
    if (length > available) length = available;
    field = std::string_view(line_.data() + at_, std::min(length, TokenMaxLength));
    at_ += length;
    return true;
}

char* ListingFields::writeRestByField(char* to, bool& lowBytes) {
    for (std::string_view field; next(field);) {
        *to++ = ';';
        to = copyShortText(to, field, lowBytes);
    }
    return to;
}

int nonEmptyFieldInt(std::string_view text) {
    return fieldToInt(text);
}

float nonEmptyFieldFloat(std::string_view text) {
    return static_cast<float>(fieldToDouble(text));
}

bool isDecimalText(std::string_view text, int value) {
    const IntField field = readIntField(text, 0);
    return field.printedAsRead && field.value == value;
}

IntField readLongerIntField(std::string_view text, int defaultValue) {
    if (std::uint32_t digits = 0; readDigitWord(text, digits)) return digitWordField(text, digits);
    if (text.empty()) return {defaultValue, false};
    const ShortInt read = readShortInt(text);
    if (read.end != 0) {
        // All of the text read: "%d" prints it so unless it has a leading zero or is "-0".
        const std::size_t first = text[0] == '-' ? 1 : 0;
        const bool printedAsRead =
            read.end == text.size() && (text[first] != '0' || (first == 0 && read.end == 1));
        return {read.value, printedAsRead};
    }
    const int value = textToInt(text);
    char printed[DecimalTextMaxLength];
    const char* const printedEnd = writeDecimal(printed, value);
    return {value,
            text == std::string_view(printed, static_cast<std::size_t>(printedEnd - printed))};
}

void FieldStack::loadFields(std::string_view line) {
    clear();
    loadedLineSize_ = line.size();
    // The usual line: every field a one-byte length whose bytes the line holds, the last one
    // ending where the line's CR LF begins. Those are the fields ListingFields cuts; counted
    // here, they become the stack's tail, cut only as they are popped.
    const std::size_t end = listingContentEnd(line);
    std::size_t count = 0;
    std::size_t at = 1;
    while (at < end) {
        const auto prefix = static_cast<unsigned char>(line[at]);
        if (prefix < FirstFieldLengthByte) break;
        at += 1 + (prefix - FirstFieldLengthByte);
        ++count;
    }
    if (at == end) {
        line_ = line;
        tailAt_ = 1;
        tailEnd_ = end;
        tailCount_ = count;
        return;
    }
    loadUnusualFields(line);
}

void FieldStack::loadUnusualFields(std::string_view line) {
    ListingFields fields(line);
    std::string_view field;
    while (fields.next(field))
        pushCell({field.data(), 0, static_cast<std::uint32_t>(field.size()), CellKind::External});
    reverse();
}

void FieldStack::cutTail() {
    const std::size_t count = tailCount_;
    if (count == 0) return;
    if (size_ + count > capacity_) growCells(size_ + count);
    // The pushed cells go up by the tail's count; the tail's last field is the bottom one.
    std::copy_backward(cells_.get(), cells_.get() + size_, cells_.get() + size_ + count);
    Cell* const bottom = cells_.get();
    Cell* cell = bottom + count;
    for (std::size_t at = tailAt_; cell != bottom;) {
        const std::string_view field = tailField(at);
        *--cell = {field.data(), 0, static_cast<std::uint32_t>(field.size()), CellKind::External};
        at += 1 + field.size();
    }
    size_ += count;
    tailAt_ = tailEnd_;
    tailCount_ = 0;
}

void FieldStack::growCells(std::size_t count) {
    const std::size_t capacity = std::max({count, capacity_ * 2, MinCellCapacity});
    auto cells = std::make_unique_for_overwrite<Cell[]>(capacity);
    std::copy(cells_.get(), cells_.get() + size_, cells.get());
    cells_ = std::move(cells);
    capacity_ = capacity;
}

void FieldStack::pushText(std::string_view text) {
    if (text.size() > TokenMaxLength) text = text.substr(0, TokenMaxLength);
    const std::size_t offset = store_.size();
    store_.append(text);
    pushStored(offset, text.size());
}

std::string_view FieldStack::printed(const Cell& cell, NumberText& room) {
    // A number's text is far shorter than a token: it needs no cutting.
    char* const end = cell.kind == CellKind::Decimal
                          ? writeDecimal(room.data(), std::bit_cast<int>(cell.word))
                          : writeFixedSix(room.data(), std::bit_cast<float>(cell.word));
    return std::string_view(room.data(), static_cast<std::size_t>(end - room.data()));
}

std::string_view FieldStack::storedView(Cell& cell) {
    if (isNumber(cell)) {
        NumberText room;
        const std::string_view text = printed(cell, room);
        const std::size_t offset = store_.size();
        store_.append(text);
        cell = {nullptr, static_cast<std::uint32_t>(offset),
                static_cast<std::uint32_t>(text.size()), CellKind::Stored};
    }
    NumberText unused;
    return view(cell, unused);
}

int FieldStack::poppedInt(const Cell& cell, int defaultValue) const {
    if (cell.kind == CellKind::Decimal) return std::bit_cast<int>(cell.word);
    NumberText room;
    return fieldInt(view(cell, room), defaultValue);
}

float FieldStack::poppedFloat(const Cell& cell, float defaultValue) const {
    NumberText room;
    return fieldFloat(view(cell, room), defaultValue);
}

void FieldStack::reverse() {
    cutTail();
    std::reverse(cells_.get(), cells_.get() + size_);
}

void FieldStack::takeTokens(TokenStack& tokens) {
    clear();
    std::string text;
    while (!tokens.empty()) {
        tokens.popText(text);
        pushText(text);
    }
    reverse();
}

void FieldStack::giveTokens(TokenStack& tokens) {
    cutTail();
    NumberText room;
    for (std::size_t i = 0; i < size_; ++i) tokens.pushText(view(cells_[i], room));
    clear();
}

}  // namespace zendrik
