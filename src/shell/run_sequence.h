// The run sequence: what pressing Select does. It asks for the starting options, turns the
// selected route into the command listing, randomizes it into the temporary route file (or draws
// the tech chart) and, for Start, starts the simulator on it. runAction is the part after the
// dialog, which the command-line program runs directly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/program_search.h"
#include "platform/user_interface.h"
#include "shell/run_outcome.h"
#include "shell/simulator_launch.h"

namespace zendrik {

struct AppContext;
struct RunReport;

// The result of the Starting options dialog: the id of the button that closed it.
enum class StartAction : int { Start = 1, Cancel = 2, ProcessOnly = 6, TechChart = 7 };

// The developer switch appended to the simulator's command line in developer mode.
inline constexpr const char* DeveloperSwitch = "/d=52807346";

// What the sequence needs from the front end that runs it.
class RunPlatform {
  public:
    virtual ~RunPlatform() = default;
    // Shows the Starting options dialog (which saves the options unless cancelled).
    virtual StartAction showStartingOptions() = 0;
    // A progress bar that lives while the stages run.
    virtual std::unique_ptr<ProgressSink> createProgress() = 0;
    // Starts a program detached in the working folder; says why when it could not be started.
    virtual StartResult startProgram(const std::vector<std::string>& arguments,
                                     const std::string& workingFolder) {
        return startDetached(arguments, workingFolder);
    }
    // The full name of a program on the PATH, for the simulator's launcher and runtimes.
    virtual std::optional<std::string> findProgram(std::string_view name) {
        return findProgramOnPath(name);
    }
    // Shows a line about the start, such as the runtime that started the simulator: in the
    // status line, and on standard error.
    virtual void showStatus(std::string_view text) = 0;
    // What to tell a user whose simulator needs a launcher: where this front end takes it.
    virtual std::string launcherAdvice() const { return ConfigureLauncherAdvice; }
    // Asks the front end to close once the sequence has returned (after a successful start).
    virtual void requestClose() = 0;
    // The route's listing lays no track. Before a start (beforeStart set) the answer decides
    // whether the simulator is started on it; otherwise the warning is only passed on.
    virtual bool confirmNoTrack(const std::string& warning, bool beforeStart) = 0;
};

// What the desktop programs answer to confirmNoTrack: Process only and Tech chart go on (the
// warning is shown in the status line); before a start the user is asked whether to start VORN on
// the route anyway.
bool askBeforeStartingOnNoTrack(UserInterface& ui, const std::string& warning, bool beforeStart);

// Runs the whole sequence, holding the working folder's lock throughout (a second run is refused
// with a message and changes nothing), and says what it did.
RunOutcome runSelectedRoute(AppContext& context, RunPlatform& platform);

// How the reading stage ended: the listing saved, not saved (the route or the listing file
// failed), or stopped at a size bound (the stage said which).
enum class RouteReadResult { Read, Failed, StoppedAtBound };

// The pipeline stages the sequence chains; the real ones unless a test puts others in.
struct RunStages {
    std::function<void(AppContext&)> engageSignalSystem;
    // Loads a custom system's texts without touching any bitmap, for "Process only".
    std::function<bool(AppContext&)> loadSignalSystemTexts;
    std::function<RouteReadResult(AppContext&, const std::string&, ProgressSink*)> readRoute;
    std::function<bool(AppContext&, ProgressSink*)> randomizeRoute;
    std::function<bool(AppContext&, ProgressSink*)> writeTechChart;
    // The no-track warning of the listing just read (route path given); when unset, it is read
    // from qel.tmp.
    std::function<std::string(AppContext&, const std::string&)> trackWarning;
    // True when a stage that gave no output failed because qel.tmp, saved while that stage
    // worked, could not be written after all; when unset, never.
    std::function<bool()> listingNotSaved;
};
// With a report, the randomizer records its decisions in it.
RunStages pipelineStages(RunReport* report = nullptr);

// Runs one action as confirmed (the caller holds the working folder's lock): engages the signal
// system for Start, reads the route, writes the temporary route or the chart and, for Start,
// launches the simulator. Cancel does nothing.
RunOutcome runAction(AppContext& context, StartAction action, RunPlatform& platform);
RunOutcome runAction(AppContext& context, StartAction action, RunPlatform& platform,
                     const RunStages& stages);
// The same, recording in the report what the run changed (its seed is left to the caller, who
// seeded the generator) and the path switches found in qel.tmp.
RunOutcome runAction(AppContext& context, StartAction action, RunPlatform& platform,
                     RunReport& report);

// Puts the simulator's own signal bitmaps back when an earlier run left a swap in force, as
// the programs do when they start. False when not every bitmap could be put back (reported).
bool restoreSignalBitmaps(AppContext& context);

// Starts the simulator on the temporary route, through the simulator launcher of the settings
// (see startSimulator), and asks the front end to close; a failed start is reported and the
// front end stays open.
[[nodiscard]] LaunchResult launchSimulator(AppContext& context, RunPlatform& platform);

// The simulator's argument vector: the first of vornnet.exe, vorndotnet.exe (when present) or
// vorn.exe in the simulator folder, the temporary route, and the developer switch when asked;
// the executable and the route as absolute paths, so the simulator finds them from its own
// folder, which is its working folder.
SimulatorCommand simulatorCommand(const AppContext& context);
std::vector<std::string> simulatorArguments(const AppContext& context);
// The same as one command line, the route in double quotes, as it is shown to the user.
std::string simulatorCommandLine(const std::vector<std::string>& arguments);

}  // namespace zendrik
