// What a float becomes when it is printed with "%f" (six decimals) and read back, and which
// floats print alike, computed without writing the text. The layout pass keeps offsets and
// station times as such texts; these give the same results at a fraction of the cost.
#pragma once

#include <cstdint>
#include <string_view>

#include "reader/layout_fields.h"

namespace zendrik {

// The float that TokenStack::pushFloat followed by popFloat gives: the "%f" text of the value
// read back as a double and narrowed to float. Infinities print as letters and read back as 0.
float afterSixDecimalText(float value);

// Equal for two floats exactly when their "%f" texts are equal.
std::uint64_t sixDecimalTextKey(float value);

// The seconds of the day of an H.MMSS time value as the layout pass derives them from the text
// "0%1.4f" (below 10) or "%2.4f"; false when the value lies outside what is computed directly
// (the caller then goes through the text).
bool fourDecimalTimeSeconds(float value, int& seconds);

// A double truncated toward zero into the int range; not-a-number gives 0.
int truncateToInt(double value);

// truncateToInt(textToDouble(text)) for any text.
int truncatedDecimalValue(std::string_view text);

// The same, with plain whole numbers (most fields the layout pass reads) read inline.
inline int truncatedTextValue(std::string_view text) {
    int value = 0;
    return wholeNumberValue(text, value) ? value : truncatedDecimalValue(text);
}

}  // namespace zendrik
