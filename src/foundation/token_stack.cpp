/*
 * Keeps a stack of texts on which numbers are stored as text too, so what is pushed as one kind
 * can be popped as another. Pushes format the value and cut it to the maximum length; pops take
 * the top cell off, and the number pops parse it or give a default when there is nothing to read.
 * The parsers take the longest number at the start of a text, after white space, and ignore the
 * rest, giving 0 for none.
 */
#include "foundation/token_stack.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/string_helpers.h"

namespace zendrik {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLeadingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Few enough digits and no exponent: the digits as an integer below 2^53 and the power of ten
// of the fraction are both exact doubles, so one division rounds correctly, as reading the
// text does. False for other numbers.
bool exactDecimal(std::string_view number, double& value) {
    // Fifteen digits stay below 10^15, itself below 2^53; leading zeros count as digits. The table
    // goes as far, since all digits may be fraction digits.
    constexpr std::size_t MaxDigits = 15;
    constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    std::size_t count = 0;
    std::size_t fractionDigits = 0;
    bool inFraction = false;
    for (const char c : number) {
        if (c == '.') {
            if (inFraction) return false;
            inFraction = true;
            continue;
        }
        if (!isDigit(c) || ++count > MaxDigits) return false;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (inFraction) ++fractionDigits;
    }
    value = static_cast<double>(digits) / PowersOfTen[fractionDigits];
    return true;
}

}  // namespace

int textToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isLeadingSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && isDigit(text[i])) {
        value = value * 10 + (text[i++] - '0');
        // Held one above INT_MAX, which keeps long digit runs from overflowing yet leaves room for
        // INT_MIN: -9999999999 gives -2147483648 and 9999999999 gives 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double textToDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isLeadingSpace(text[i])) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    // Digits on either side of the point are enough: 5. and .5 are numbers, a lone point is not.
    bool anyDigits = i > digitsStart;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        anyDigits = anyDigits || i > fractionStart;
    }
    if (!anyDigits) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t exponentStart = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        // The exponent counts only with a digit in it: 2e+ reads as 2.
        if (j > exponentStart) i = j;
    }
    std::size_t from = start;
    const bool negative = text[from] == '-';
    // from_chars takes no plus sign and exactDecimal no sign at all, so the sign is put back on
    // return.
    if (text[from] == '+' || text[from] == '-') ++from;
    double value = 0.0;
    if (exactDecimal(text.substr(from, i - from), value)) return negative ? -value : value;
    const auto result = std::from_chars(text.data() + from, text.data() + i, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: the C library's answer, infinity or zero.
        value = std::strtod(std::string(text.substr(from, i - from)).c_str(), nullptr);
    }
    return negative ? -value : value;
}

void TokenStack::pushText(std::string_view text) {
    // A longer text is cut without notice.
    cells_.emplace_back(text.substr(0, std::min(text.size(), TokenMaxLength)));
}

void TokenStack::pushInt(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    pushText(text);
}

void TokenStack::pushFloat(float value) {
    // Room for the largest float, 39 digits before the point; %f keeps six decimals, so smaller
    // fractions are lost: 0.0000001 pops as 0.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    pushText(text);
}

std::string TokenStack::popText() {
    std::string out;
    popText(out);
    return out;
}

void TokenStack::popText(std::string& out) {
    if (cells_.empty()) {
        out.clear();
        return;
    }
    out.swap(cells_.back());
    cells_.pop_back();
}

int TokenStack::popInt(int defaultValue) {
    if (cells_.empty()) return defaultValue;
    // An empty cell is used up and gives the default, while a cell of letters or spaces gives 0.
    const bool blank = cells_.back().empty();
    const int value = blank ? defaultValue : textToInt(cells_.back());
    cells_.pop_back();
    return value;
}

float TokenStack::popFloat(float defaultValue) {
    if (cells_.empty()) return defaultValue;
    const bool blank = cells_.back().empty();
    const float value = blank ? defaultValue : static_cast<float>(textToDouble(cells_.back()));
    cells_.pop_back();
    return value;
}

void TokenStack::reverse() {
    std::reverse(cells_.begin(), cells_.end());
}

// Trims the top cell itself, so a later pop gets the trimmed text. Stricter than textToDouble: +1
// and 1e5 read there but are refused here.
bool TokenStack::topIsNumber() {
    if (cells_.empty()) return false;
    std::string& text = cells_.back();
    trimSpace(text);
    if (text.empty()) return false;
    bool pointSeen = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (pointSeen) return false;
            pointSeen = true;
        } else if (c == '-') {
            if (i != 0) return false;
        } else if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

// The view points into the top cell, so it must be used before the stack changes.
std::string_view TokenStack::top() const {
    return cells_.empty() ? std::string_view() : std::string_view(cells_.back());
}

}  // namespace zendrik
