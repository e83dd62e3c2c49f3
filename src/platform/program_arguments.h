// The arguments the program was started with, as UTF-8 texts on every system. On Windows they
// are taken from the system's UTF-16 command line, since main's narrow arguments lose every
// character outside the code page.
#pragma once

#include <string>
#include <vector>

namespace zendrik {

std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace zendrik
