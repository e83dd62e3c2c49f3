// The two forms of a run report that the programs show: a short text for people and one JSON
// object for other programs (its fields are listed in the README).
#pragma once

#include <string>
#include <string_view>

#include "model/run_report.h"

namespace zendrik {

// At most this many path decisions and stations are listed in the text form; the JSON form
// lists all of them.
inline constexpr std::size_t ReportTextListLimit = 40;

std::string runReportText(const RunReport& report);
std::string runReportJson(const RunReport& report);

// A time of day in seconds as the route texts write it, "H.MMSS".
std::string reportTimeText(int seconds);
// Appends text as the contents of a JSON string: quotes, backslashes and control characters
// escaped, bytes that are no UTF-8 taken as Latin-1 characters.
void appendJsonText(std::string& out, std::string_view text);

}  // namespace zendrik
