// Starting a program on Windows: CreateProcessW with the program's full name and a command line
// its C run-time splits back into the arguments.
#ifdef _WIN32

#include <windows.h>

#include "platform/process.h"
#include "platform/win32_paths.h"

namespace zendrik {

bool startDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0].empty()) return false;
    const std::wstring program = widePath(arguments[0]);
    std::wstring commandLine = widePath(windowsCommandLine(arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The program is named, not searched for, as on POSIX; it gets no console of ours.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS | DETACHED_PROCESS, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace zendrik

#endif
