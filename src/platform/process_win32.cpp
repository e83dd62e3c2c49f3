// Starting a program on Windows: CreateProcessW with the program's full name and a command line
// its C run-time splits back into the arguments.
#ifdef _WIN32

#include <windows.h>

#include "platform/process.h"
#include "platform/win32_paths.h"

namespace zendrik {

namespace {

StartFailure failureOfError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return StartFailure::NotFound;
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            return StartFailure::NotNative;
        case ERROR_DIRECTORY:
            return StartFailure::NoWorkingFolder;
        default:
            return StartFailure::Other;
    }
}

}  // namespace

StartResult startDetached(const std::vector<std::string>& arguments,
                          const std::string& workingFolder) {
    if (arguments.empty() || arguments[0].empty()) return {StartFailure::NoProgram, 0};
    const std::wstring program = widePath(arguments[0]);
    std::wstring commandLine = widePath(windowsCommandLine(arguments));
    const std::wstring folder = widePath(workingFolder);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The program is named, not searched for, as on POSIX; it gets no console of ours.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS | DETACHED_PROCESS, nullptr,
                        workingFolder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        const DWORD error = GetLastError();
        return {failureOfError(error), static_cast<int>(error)};
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

}  // namespace zendrik

#endif
