// Starting the simulator's executable, in the simulator's folder: through the launcher the user
// set (a runtime such as mono, with its leading arguments, split by splitCommandWords), or
// directly. Without a launcher on a system other than Windows, an executable the system cannot
// run by itself (refused as not native, or a file that begins with "MZ") is handed to the first
// runtime for it found on the PATH, in the order of fallbackRuntimes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zendrik {

class RunPlatform;
class UserInterface;

// What the desktop program tells a user whose simulator needs a runtime that was not found.
inline constexpr const char* ConfigureLauncherAdvice =
    "Set the simulator launcher in Configure, for example: mono";

// The runtimes tried for a Windows executable without a launcher, in this order: for the .NET
// builds (vornnet.exe and vorndotnet.exe) the .NET runtime "mono", then the Windows compatibility
// layer "wine"; for vorn.exe only "wine".
std::vector<std::string> fallbackRuntimes(std::string_view executableName);

// The simulator's argument vector (its executable first) and the folder it runs in.
struct SimulatorCommand {
    std::vector<std::string> arguments;
    std::string workingFolder;
};

struct LaunchResult {
    bool started = false;
    // Which runtime of the PATH started the simulator, as shown in the status line; empty when
    // it was started directly or through the launcher the user set.
    std::string statusText;
};

// Starts the command through the launcher (blank: none). A failure is reported through ui, a
// runtime found on the PATH through the platform's status line.
LaunchResult startSimulator(const SimulatorCommand& command, std::string_view launcher,
                            RunPlatform& platform, UserInterface& ui);

// The words as one line for the user to read: the first argument of the simulator (the route,
// at routeIndex) in double quotes, any other word with a blank in them too.
std::string commandLineText(const std::vector<std::string>& words, std::size_t routeIndex);

}  // namespace zendrik
