// The checks the Starting options dialog applies while the user types, so that nothing typed is
// changed silently: the path chance takes only 0 to 100, the custom time only a valid time of day
// as hours, a point and two digits of minutes (the seconds digits the field may show after them).
#pragma once

#include <string_view>

namespace zendrik {

enum class FieldCheck {
    Acceptable,    // a complete valid value
    Intermediate,  // the start of a valid value (the dialog cannot be confirmed with it)
    Invalid,       // no valid value starts so: the keystroke is refused
};

// Digits only, 0 to 100; the empty field is Intermediate.
FieldCheck checkPathChanceText(std::string_view text);
// H.MM or HH.MM (hours 0-23, minutes 00-59), for one-digit hours optionally followed by the
// tens of seconds (as "9.050" shows 9:05), at most five characters; "16", "16." and "16.3" are
// Intermediate.
FieldCheck checkCustomTimeText(std::string_view text);

}  // namespace zendrik
