#ifndef _WIN32

#include <unistd.h>

#include "platform/console.h"

namespace zendrik {

bool isTerminal(std::FILE* stream) {
    return stream != nullptr && isatty(fileno(stream)) != 0;
}

void keepLineEndsAsWritten(std::FILE*) {}

// A POSIX terminal takes the bytes as they are written.
Utf8ConsoleOutput::Utf8ConsoleOutput() = default;
Utf8ConsoleOutput::~Utf8ConsoleOutput() = default;

}  // namespace zendrik

#endif
