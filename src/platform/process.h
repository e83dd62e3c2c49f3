// Starting another program: an argument vector, no shell, detached from this process and not
// waited for.
#pragma once

#include <string>
#include <vector>

namespace zendrik {

// Starts arguments[0] with the given arguments. Returns false when the program could not be
// started (missing, not executable, no arguments).
[[nodiscard]] bool startDetached(const std::vector<std::string>& arguments);

// The Windows command line that the C run-time of the started program splits back into exactly
// these arguments: an argument with a blank or a quote, or an empty one, goes in quotes, a quote
// inside it is escaped with a backslash, and backslashes are doubled where a quote follows them.
// The program name is split by simpler rules (up to the next quote), so it is only put in quotes.
std::string windowsCommandLine(const std::vector<std::string>& arguments);

}  // namespace zendrik
