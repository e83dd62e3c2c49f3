#include "reader/six_decimal_values.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/token_stack.h"

namespace zendrik {

namespace {

constexpr int SecondsPerDay = 86400;
// Times at or beyond this many hours are left to the text.
constexpr double LargestDirectTime = 1.0e9;

// The value times 10^digits rounded to an integer as printf rounds its decimals: a float times
// 10^6 (or 10^4) needs at most 24 + 14 bits, so the product is exact in a double, and
// nearbyint rounds it half to even in the default rounding mode, as the C library does with
// the exact decimal expansion. The sign of a zero result is kept ("-0.000000").
double scaledDecimals(float value, double scale) {
    return std::nearbyint(static_cast<double>(value) * scale);
}

}  // namespace

float afterSixDecimalText(float value) {
    if (!std::isfinite(value)) return 0.0f;
    // The text is exactly scaled / 10^6; reading it gives the double nearest to that, which
    // one correctly rounded division of two exact doubles also gives.
    const double scaled = scaledDecimals(value, 1.0e6);
    return static_cast<float>(scaled / 1.0e6);
}

std::uint64_t sixDecimalTextKey(float value) {
    double scaled = 0.0;
    if (std::isnan(value))
        scaled = std::signbit(value) ? -std::nan("") : std::nan("");
    else
        scaled = scaledDecimals(value, 1.0e6);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &scaled, sizeof bits);
    return bits;
}

bool fourDecimalTimeSeconds(float value, int& seconds) {
    if (!std::isfinite(value) || std::signbit(value)) {
        // A negative value below 10 reads "0-...": the hour is 0 and the point is missing, so
        // the minutes and seconds stay "0000". Infinities and not-a-number read as no hour.
        seconds = 0;
        return true;
    }
    if (static_cast<double>(value) >= LargestDirectTime) return false;
    const auto scaled = static_cast<long long>(scaledDecimals(value, 1.0e4));
    const long long hours = scaled / 10000;
    const long long fraction = scaled % 10000;
    const long long total = hours * 3600 + (fraction / 100) * 60 + fraction % 100;
    seconds = static_cast<int>(total % SecondsPerDay);
    return true;
}

int truncateToInt(double value) {
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int truncatedDecimalValue(std::string_view text) {
    return truncateToInt(textToDouble(text));
}

}  // namespace zendrik
