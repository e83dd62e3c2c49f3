// Why a file cannot be read, in words for a message: missing, a link to nothing, a folder, no
// permission.
#pragma once

#include <string>

namespace zendrik {

// The reason the file cannot be opened for reading, or the empty text when it can.
std::string fileReadProblem(const std::string& path);

}  // namespace zendrik
