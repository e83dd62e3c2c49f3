/*
 * Turns a simulator command into a running process by trying one way after another. A launcher
 * with words in it takes over the whole start; a blank one leads to a direct start, and only a
 * failure that a runtime could help with leads on to the runtimes found on the PATH. The platform
 * object does the searching and starting, so the code here decides what is run, in which order and
 * in which folder. A failed attempt is shown with its command line, and the result then keeps its
 * default of not started.
 */
#include "shell/simulator_launch.h"

#include <optional>

#include "platform/command_words.h"
#include "platform/files.h"
#include "platform/program_search.h"
#include "platform/user_interface.h"
#include "shell/run_sequence.h"

namespace zendrik {

namespace {

constexpr const char* DotNetRuntime = "mono";
constexpr const char* CompatibilityLayer = "wine";
constexpr const char* DotNetExecutables[] = {"vornnet.exe", "vorndotnet.exe"};

constexpr const char* CouldNotStart = "Could not start the simulator:";

std::string_view fileNamePart(std::string_view path) {
#ifdef _WIN32
    // The colon counts as a separator on Windows, so "c:vornnet.exe" gives "vornnet.exe". A path
    // that ends in a separator gives an empty name.
    const auto cut = path.find_last_of("\\/:");
#else
    const auto cut = path.find_last_of('/');
#endif
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// One separator anywhere is enough: "./mono" is a path, while "mono" is a bare name to search for.
bool namesAFolder(std::string_view word) {
#ifdef _WIN32
    return word.find_first_of("\\/:") != std::string_view::npos;
#else
    return word.find('/') != std::string_view::npos;
#endif
}

std::vector<std::string> joined(std::vector<std::string> front,
                                const std::vector<std::string>& back) {
    // front is a copy, so the caller's list keeps its length; startThroughLauncher still needs
    // prefix.size() after the call.
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

// Whether a failed direct start is worth handing to a runtime: the system refused the file as
// not native, or it is a Windows program it would not even try (no execute permission, say).
bool wantsRuntime(const StartResult& result, const std::string& executable) {
#ifdef _WIN32
    (void)result;
    (void)executable;
    return false;
#else
    if (result.failure == StartFailure::NotNative) return true;
    // Other failures need a look at the file itself. A working folder that cannot be entered does
    // not get this far, as startSimulator reports it first.
    return result.failure == StartFailure::Other && isWindowsProgramFile(executable);
#endif
}

LaunchResult startThroughLauncher(const SimulatorCommand& command,
                                  const std::vector<std::string>& words, RunPlatform& platform,
                                  UserInterface& ui) {
    // The working folder changes, so a program named by a path is fixed to ours first; a bare
    // name is looked up on the PATH, never by a shell.
    std::optional<std::string> program = namesAFolder(words.front())
                                             ? absolutePath(words.front())
                                             : platform.findProgram(words.front());
    if (!program) {
        ui.showError("Could not find the simulator launcher on the PATH:",
                     words.front() + "\n" + platform.launcherAdvice());
        return {};
    }
    std::vector<std::string> prefix = words;
    // Only the program word is replaced; the launcher's own arguments stay between it and the
    // simulator's executable.
    prefix.front() = *program;
    const std::vector<std::string> arguments = joined(prefix, command.arguments);
    if (!platform.startProgram(arguments, command.workingFolder).started()) {
        // The executable follows the prefix and the route follows the executable. For a launcher
        // of two words these are words 0 and 1, the executable is 2 and the route 3, which is
        // prefix.size() + 1.
        ui.showError(CouldNotStart, commandLineText(arguments, prefix.size() + 1));
        return {};
    }
    return {true, {}};
}

}  // namespace

std::vector<std::string> fallbackRuntimes(std::string_view executableName) {
    // The match is exact, letter case included, and expects a name without its folder, so
    // startSimulator passes the path through fileNamePart first.
    for (const char* name : DotNetExecutables)
        if (executableName == name) return {DotNetRuntime, CompatibilityLayer};
    return {CompatibilityLayer};
}

std::string commandLineText(const std::vector<std::string>& words, std::size_t routeIndex) {
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) line += ' ';
        // An empty word would vanish from the line without quotes. Quotes inside a word are left
        // as they are, since this text is for reading and the start itself uses the list of words.
        const bool quoted = i == routeIndex || words[i].empty() ||
                            words[i].find_first_of(" \t") != std::string::npos;
        if (quoted) line += '"';
        line += words[i];
        if (quoted) line += '"';
    }
    return line;
}

LaunchResult startSimulator(const SimulatorCommand& command, std::string_view launcher,
                            RunPlatform& platform, UserInterface& ui) {
    // A command without an executable ends here with no message; the calls of front() below rely
    // on this check.
    if (command.arguments.empty()) return {};
    const std::optional<std::vector<std::string>> words = splitCommandWords(launcher);
    if (!words) {
        ui.showError("The simulator launcher has a double quote that is not closed:",
                     std::string(launcher));
        return {};
    }
    // A launcher the user set is final: when it fails, neither a direct start nor a fallback
    // runtime is tried.
    if (!words->empty()) return startThroughLauncher(command, *words, platform, ui);

    const std::string& executable = command.arguments.front();
    const StartResult direct = platform.startProgram(command.arguments, command.workingFolder);
    if (direct.started()) return {true, {}};
    // Handled before the runtimes, because each of them would be started in this same folder.
    if (direct.failure == StartFailure::NoWorkingFolder) {
        ui.showError(CouldNotStart, commandLineText(command.arguments, 1) +
                                        "\nIts folder cannot be entered: " + command.workingFolder);
        return {};
    }
    if (!wantsRuntime(direct, executable)) {
        ui.showError(CouldNotStart, commandLineText(command.arguments, 1));
        return {};
    }

    const std::vector<std::string> runtimes = fallbackRuntimes(fileNamePart(executable));
    std::vector<std::string> lastTried;
    for (const std::string& runtime : runtimes) {
        const std::optional<std::string> program = platform.findProgram(runtime);
        // A runtime that is not found is skipped and leaves no trace in lastTried; one that is
        // found but does not start is remembered there, and the next is tried.
        if (!program) continue;
        lastTried = joined({*program}, command.arguments);
        if (platform.startProgram(lastTried, command.workingFolder).started()) {
            LaunchResult result{true, "Started the simulator with " + runtime + " (" + *program +
                                          "), as it is not a native program."};
            platform.showStatus(result.statusText);
            return result;
        }
    }
    // A filled lastTried means that a runtime was found but failed, so its command is shown
    // instead of the advice to set a launcher. The runtime is word 0, the executable 1 and the
    // route 2.
    if (!lastTried.empty()) {
        ui.showError(CouldNotStart, commandLineText(lastTried, 2));
        return {};
    }
    std::string names;
    // The separator is chosen while names still lacks the new entry, so none precedes the first:
    // "mono, wine".
    for (const std::string& runtime : runtimes) names += (names.empty() ? "" : ", ") + runtime;
    ui.showError(CouldNotStart, commandLineText(command.arguments, 1) +
                                    "\nIt is not a native program, and no runtime for it was "
                                    "found on the PATH (" +
                                    names + ").\n" + platform.launcherAdvice());
    return {};
}

}  // namespace zendrik
