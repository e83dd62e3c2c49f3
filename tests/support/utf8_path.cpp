/*
 * Asks the operating system for the running process's id, by Win32 or POSIX call.
 */
#include "support/utf8_path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zendrik::testing {

unsigned long currentProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

}  // namespace zendrik::testing
