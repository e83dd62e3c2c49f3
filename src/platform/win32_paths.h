// Windows only: the conversion of the program's UTF-8 names to the UTF-16 names of the
// wide-character system calls, and back. Every file and folder call of the platform layer on
// Windows goes through it, so a name works whatever the system's code page holds.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace zendrik {

// A UTF-8 name as a UTF-16 name. Bytes that are not UTF-8 (a name from a route written in the
// system's code page) are read in that code page, as the narrow calls would have read them.
std::wstring widePath(std::string_view path);
// A UTF-16 name as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string narrowPath(std::wstring_view path);

}  // namespace zendrik

#endif
