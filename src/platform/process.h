// Starting another program: an argument vector, no shell, detached from this process and not
// waited for, optionally in a working folder of its own; a failed start says why.
#pragma once

#include <string>
#include <vector>

namespace zendrik {

// Why a program could not be started.
enum class StartFailure {
    None,
    NoProgram,        // no arguments, or an empty program name
    NotFound,         // no such file
    NotNative,        // a file the system cannot run by itself (such as another system's program)
    NoWorkingFolder,  // the working folder cannot be entered
    Other             // not executable, no resources, ...
};

struct [[nodiscard]] StartResult {
    StartFailure failure = StartFailure::None;
    // The system's error number (errno on POSIX, GetLastError on Windows), 0 when unknown.
    int systemError = 0;
    bool started() const { return failure == StartFailure::None; }
};

// Starts arguments[0] with the given arguments, in workingFolder when one is given (else in ours).
// The program is named, not searched for; a relative name is taken from our working folder.
StartResult startDetached(const std::vector<std::string>& arguments,
                          const std::string& workingFolder = {});

// The Windows command line that the C run-time of the started program splits back into exactly
// these arguments: an argument with a blank or a quote, or an empty one, goes in quotes, a quote
// inside it is escaped with a backslash, and backslashes are doubled where a quote follows them.
// The program name is split by simpler rules (up to the next quote), so it is only put in quotes.
std::string windowsCommandLine(const std::vector<std::string>& arguments);

}  // namespace zendrik
