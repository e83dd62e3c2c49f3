/*
 * Sorts the text of two entry fields into acceptable, unfinished and invalid, keeping no state
 * between calls. Both checks limit the number of digits before adding them up, so the int sums
 * cannot overflow. The time check leaves the digits after the point to checkSixtyDigits.
 */
#include "shell/field_checks.h"

#include <cstddef>

#include "shell/start_options_rules.h"

namespace zendrik {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks digits against their limits: the first digit of minutes and seconds is at most 5.
FieldCheck checkSixtyDigits(std::string_view digits) {
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (!isDigit(digits[i])) return FieldCheck::Invalid;
        // Even indexes hold tens digits: in "0530" the 0 and the 3 are held to 5 at most.
        if (i % 2 == 0 && digits[i] > '5') return FieldCheck::Invalid;
    }
    return FieldCheck::Acceptable;
}

}  // namespace

FieldCheck checkPathChanceText(std::string_view text) {
    if (text.empty()) return FieldCheck::Intermediate;
    if (text.size() > 3) return FieldCheck::Invalid;
    int value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return FieldCheck::Invalid;
        value = value * 10 + (c - '0');
    }
    // A number below PathChanceMin is refused, not treated as unfinished.
    return value >= PathChanceMin && value <= PathChanceMax ? FieldCheck::Acceptable
                                                            : FieldCheck::Invalid;
}

FieldCheck checkCustomTimeText(std::string_view text) {
    if (text.size() > CustomTimeTextLength) return FieldCheck::Invalid;
    // Without a point the whole text counts as hours. A second point ends up in rest and fails the
    // digit test there.
    const std::size_t point = text.find('.');
    const std::string_view hours = text.substr(0, point);
    if (hours.size() > 2) return FieldCheck::Invalid;
    int hour = 0;
    for (const char c : hours) {
        if (!isDigit(c)) return FieldCheck::Invalid;
        hour = hour * 10 + (c - '0');
    }
    if (hour > 23) return FieldCheck::Invalid;
    if (point == std::string_view::npos || hours.empty()) return FieldCheck::Intermediate;
    const std::string_view rest = text.substr(point + 1);
    // "9.6" is refused at once, "9.0" is unfinished and "9.05" acceptable.
    if (rest.size() > 4 || checkSixtyDigits(rest) == FieldCheck::Invalid)
        return FieldCheck::Invalid;
    // The field shows 9:05 as "9.050": the digits after the minutes are seconds.
    return rest.size() >= 2 ? FieldCheck::Acceptable : FieldCheck::Intermediate;
}

}  // namespace zendrik
