// Starting a program on POSIX systems: posix_spawn from an intermediate child.
#ifndef _WIN32

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/process.h"

extern char** environ;

namespace zendrik {

namespace {

// Exit codes of the intermediate child: 0 when the program started, this one when the working
// folder could not be entered, else the error number of the failed start (all below it).
constexpr int ChildNoWorkingFolder = 255;

StartFailure failureOfError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return StartFailure::NotFound;
        case ENOEXEC:
            return StartFailure::NotNative;
        default:
            return StartFailure::Other;
    }
}

}  // namespace

StartResult startDetached(const std::vector<std::string>& arguments,
                          const std::string& workingFolder) {
    if (arguments.empty() || arguments[0].empty()) return {StartFailure::NoProgram, 0};
    // The child changes folder before the start, so a relative program name is fixed first.
    const std::string program = workingFolder.empty() ? arguments[0] : absolutePath(arguments[0]);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::size_t i = 1; i < arguments.size(); ++i)
        argv.push_back(const_cast<char*>(arguments[i].c_str()));
    argv.push_back(nullptr);

    // An intermediate child starts the program in a new session and exits at once, so the
    // program is adopted by init and never becomes our zombie; the child's exit status carries
    // whether the start worked, and why not.
    const pid_t child = fork();
    if (child < 0) return {StartFailure::Other, errno};
    if (child == 0) {
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0)
            _exit(ChildNoWorkingFolder);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        pid_t started = 0;
        const int result =
            posix_spawn(&started, argv[0], nullptr, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        // Error numbers are small; one that would not fit the exit code is only "failed".
        _exit(result >= 0 && result < ChildNoWorkingFolder ? result : EINVAL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return {StartFailure::Other, errno};
    }
    if (!WIFEXITED(status)) return {StartFailure::Other, 0};
    const int code = WEXITSTATUS(status);
    if (code == 0) return {};
    if (code == ChildNoWorkingFolder) return {StartFailure::NoWorkingFolder, 0};
    return {failureOfError(code), code};
}

}  // namespace zendrik

#endif
