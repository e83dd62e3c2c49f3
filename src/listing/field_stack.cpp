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
// Decimals of "%f".
constexpr int FixedDecimals = 6;

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The most digits that always fit an int.
constexpr std::size_t SafeDigits = 9;

// textToInt, with a short way for the usual field: an optional minus and at most nine digits,
// up to the end or another character. Anything else goes the long way.
int fieldToInt(std::string_view text) {
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    std::size_t at = first;
    int value = 0;
    while (at < text.size() && at - first < SafeDigits && isDigit(text[at]))
        value = value * 10 + (text[at++] - '0');
    if (at == first || (at < text.size() && isDigit(text[at]))) return textToInt(text);
    return first == 1 ? -value : value;
}

// The most significant digits whose value a double holds exactly (10^15 < 2^53).
constexpr std::size_t ExactDigits = 15;
constexpr std::array<double, ExactDigits + 1> PowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// textToDouble, with a short way for the usual field: an optional minus, digits and maybe a point
// and more digits, fifteen digits at most, and nothing else. Its digits and the power of ten are
// then both exact doubles, and their quotient is the correctly rounded value that the long way
// finds too.
double fieldToDouble(std::string_view text) {
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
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

// Bits of a float.
constexpr int FloatMantissaBits = 23;
constexpr std::uint32_t FloatExponentMask = 0xFF;
constexpr int FloatExponentBias = 150;  // 127 + 23
constexpr int SubnormalExponent = -149;
constexpr std::uint64_t MillionthsPerUnit = 1000000;
// Floats from this size on go the long way (their millionths would not fit the arithmetic).
constexpr float LargeFloat = 4294967296.0f;

// "%f" of a float: the exact value in millionths, rounded half to even, as printf rounds.
void appendFloatFixedSix(std::string& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const auto exponent = static_cast<int>((bits >> FloatMantissaBits) & FloatExponentMask);
    if (exponent == static_cast<int>(FloatExponentMask) || std::fabs(value) >= LargeFloat) {
        appendFixedSix(out, static_cast<double>(value));
        return;
    }
    std::uint64_t mantissa = bits & ((1u << FloatMantissaBits) - 1);
    int scale = SubnormalExponent;
    if (exponent != 0) {
        mantissa |= 1u << FloatMantissaBits;
        scale = exponent - FloatExponentBias;
    }
    // value = mantissa * 2^scale; millionths = mantissa * 10^6 * 2^scale, below 2^44 before
    // the scaling.
    const std::uint64_t scaled = mantissa * MillionthsPerUnit;
    std::uint64_t millionths = 0;
    if (scale >= 0) {
        millionths = scaled << scale;
    } else if (-scale <= 44) {
        const int shift = -scale;
        const std::uint64_t quotient = scaled >> shift;
        const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        const bool up = remainder > half || (remainder == half && (quotient & 1) != 0);
        millionths = quotient + (up ? 1 : 0);
    }  // else below half a millionth: 0
    char text[32];
    char* const end = text + sizeof text;
    char* begin = end;
    std::uint64_t fraction = millionths % MillionthsPerUnit;
    std::uint64_t whole = millionths / MillionthsPerUnit;
    for (int i = 0; i < FixedDecimals; ++i) {
        *--begin = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    *--begin = '.';
    do {
        *--begin = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    // printf writes the sign of every negative value, -0 and values that round to 0 included.
    if ((bits >> 31) != 0) *--begin = '-';
    out.append(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

void appendDecimal(std::string& out, int value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

void appendFixedSix(std::string& out, float value) {
    appendFloatFixedSix(out, value);
}

void appendFixedSix(std::string& out, double value) {
    // to_chars with a precision prints what printf prints for the same conversion.
    char text[FixedTextRoom + 256];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, FixedDecimals);
    out.append(text, static_cast<std::size_t>(result.ptr - text));
}

int fieldInt(std::string_view text, int defaultValue) {
    return text.empty() ? defaultValue : fieldToInt(text);
}

float fieldFloat(std::string_view text, float defaultValue) {
    return text.empty() ? defaultValue : static_cast<float>(fieldToDouble(text));
}

bool isDecimalText(std::string_view text, int value) {
    // The usual field: "0", or an optional minus and up to nine digits without a leading zero,
    // whose value is exact; "%d" prints exactly that text for it.
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t digits = text.size() - first;
    if (digits >= 1 && digits <= SafeDigits && (text[first] != '0' || text == "0")) {
        int read = 0;
        std::size_t at = first;
        while (at < text.size() && isDigit(text[at])) read = read * 10 + (text[at++] - '0');
        if (at == text.size()) return (first == 1 ? -read : read) == value;
    }
    char printed[16];
    const auto end = std::to_chars(printed, printed + sizeof printed, value).ptr;
    return text == std::string_view(printed, static_cast<std::size_t>(end - printed));
}

void FieldStack::loadFields(std::string_view line) {
    clear();
    ListingFields fields(line);
    std::string_view field;
    while (fields.next(field))
        cells_.push_back({field.data(), 0, static_cast<std::uint32_t>(field.size())});
    std::reverse(cells_.begin(), cells_.end());
}

void FieldStack::pushText(std::string_view text) {
    if (text.size() > TokenMaxLength) text = text.substr(0, TokenMaxLength);
    const std::size_t offset = store_.size();
    store_.append(text);
    pushStored(offset, text.size());
}

void FieldStack::pushDecimal(int value) {
    const std::size_t offset = store_.size();
    appendDecimal(store_, value);
    pushStored(offset, store_.size() - offset);
}

void FieldStack::pushFloat(float value) {
    const std::size_t offset = store_.size();
    appendFixedSix(store_, value);
    // Longer than a token holds only for no float, but the rule is the token's.
    const std::size_t size = std::min(store_.size() - offset, TokenMaxLength);
    store_.resize(offset + size);
    pushStored(offset, size);
}

int FieldStack::popInt(int defaultValue) {
    if (cells_.empty()) return defaultValue;
    const std::string_view text = view(cells_.back());
    cells_.pop_back();
    return fieldInt(text, defaultValue);
}

float FieldStack::popFloat(float defaultValue) {
    if (cells_.empty()) return defaultValue;
    const std::string_view text = view(cells_.back());
    cells_.pop_back();
    return fieldFloat(text, defaultValue);
}

void FieldStack::reverse() {
    std::reverse(cells_.begin(), cells_.end());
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
    for (const Cell& cell : cells_) tokens.pushText(view(cell));
    clear();
}

}  // namespace zendrik
