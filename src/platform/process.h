// Starting another program: an argument vector, no shell, detached from this process and not
// waited for.
#pragma once

#include <string>
#include <vector>

namespace zendrik {

// Starts arguments[0] with the given arguments. Returns false when the program could not be
// started (missing, not executable, no arguments).
[[nodiscard]] bool startDetached(const std::vector<std::string>& arguments);

}  // namespace zendrik
