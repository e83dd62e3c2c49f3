// Finding the program to start: a program name looked up in the folders of the PATH, as a shell
// would do it but without one, and a Windows program told by its first bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zendrik {

// The full name of the first file called name in the folders of searchPath (the PATH's form:
// folders separated by ':' on POSIX, ';' on Windows, where ".exe" is added to a name without an
// extension) that is a file we may execute. An empty folder in the list means the current one.
// Nothing when it is in none of them.
std::optional<std::string> findProgramIn(std::string_view name, std::string_view searchPath);
// The same on the PATH of this process.
std::optional<std::string> findProgramOnPath(std::string_view name);

// True when the file begins with "MZ", the mark of a Windows (or DOS) program.
bool isWindowsProgramFile(const std::string& path);

}  // namespace zendrik
