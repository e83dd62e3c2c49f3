#include "shell/run_sequence.h"

#include "chart/tech_chart.h"
#include "listing/command_listing.h"
#include "platform/file_problem.h"
#include "platform/files.h"
#include "randomizer/randomizer.h"
#include "reader/route_reader.h"
#include "shell/app_context.h"
#include "shell/track_check.h"
#include "signals/signal_swap.h"

namespace zendrik {

namespace {

constexpr int ProgressLow = 0;
constexpr int ProgressHigh = 100;

// The simulator's executables in their order of preference; the last is used untested.
constexpr const char* PreferredExecutables[] = {"vornnet.exe", "vorndotnet.exe"};
constexpr const char* FallbackExecutable = "vorn.exe";

}  // namespace

std::vector<std::string> simulatorArguments(const AppContext& context) {
    const Settings& settings = context.settings;
    std::string executable = joinPath(settings.config.simulatorFolder, FallbackExecutable);
    for (const char* name : PreferredExecutables) {
        std::string candidate = joinPath(settings.config.simulatorFolder, name);
        if (fileExists(candidate)) {
            executable = std::move(candidate);
            break;
        }
    }
    std::vector<std::string> arguments{std::move(executable), settings.shell.outputCsvPath};
    if (settings.options.developerMode != 0) arguments.emplace_back(DeveloperSwitch);
    return arguments;
}

std::string simulatorCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        if (i == 1) {
            line += '"' + arguments[i] + '"';
        } else {
            line += arguments[i];
        }
    }
    return line;
}

bool askBeforeStartingOnNoTrack(UserInterface& ui, const std::string& warning, bool beforeStart) {
    if (!beforeStart) return true;
    return ui.askYesNo("Zendrik", warning + "\n\nStart VORN on it anyway?");
}

RunStages pipelineStages() {
    RunStages stages;
    stages.engageSignalSystem = [](AppContext& context) {
        SignalSystemContext signals = signalSystemContext(context);
        engageSignalSystem(signals);
    };
    stages.loadSignalSystemTexts = [](AppContext& context) {
        SignalSystemContext signals = signalSystemContext(context);
        return loadChosenSignalSystem(signals);
    };
    stages.readRoute = [](AppContext& context, const std::string& routePath,
                          ProgressSink* progress) {
        TemplateEnvironment env = templateEnvironment(context);
        const RouteReading reading{routePath, context.settings.shell.routeKind,
                                   context.settings.options.showRouteErrors != 0,
                                   context.workPath(ListingFileName)};
        return readRoute(env, reading, progress);
    };
    stages.randomizeRoute = [](AppContext& context, ProgressSink* progress) {
        TemplateEnvironment env = templateEnvironment(context);
        const RandomizerInput input{context.settings.options, context.signalSystem, env};
        return randomizeRoute(input, context.workPath(ListingFileName),
                              context.settings.shell.outputCsvPath, progress);
    };
    stages.writeTechChart = [](AppContext& context, ProgressSink* progress) {
        return writeTechChart(context.workPath(ListingFileName), context.workPath(ChartFileName),
                              context.ui, progress);
    };
    return stages;
}

void restoreSignalBitmaps(AppContext& context) {
    SignalSystemContext signals = signalSystemContext(context);
    restoreSignalSwap(signals);
}

bool launchSimulator(AppContext& context, RunPlatform& platform) {
    const std::vector<std::string> arguments = simulatorArguments(context);
    if (!platform.startProgram(arguments)) {
        context.ui.showError("Could not start the simulator:", simulatorCommandLine(arguments));
        return false;
    }
    platform.requestClose();
    return true;
}

RunOutcome runAction(AppContext& context, StartAction action, RunPlatform& platform) {
    return runAction(context, action, platform, pipelineStages());
}

RunOutcome runAction(AppContext& context, StartAction action, RunPlatform& platform,
                     const RunStages& stages) {
    RunOutcome outcome{action};
    if (action == StartAction::Cancel) return outcome;
    const Settings& settings = context.settings;
    outcome.outputPath = action == StartAction::TechChart ? context.workPath(ChartFileName)
                                                          : settings.shell.outputCsvPath;

    std::unique_ptr<ProgressSink> progress = platform.createProgress();
    if (progress) progress->setRange(ProgressLow, ProgressHigh);

    if (action == StartAction::Start) {
        stages.engageSignalSystem(context);
    } else if (action == StartAction::ProcessOnly && settings.options.customSignalSystem) {
        // The route gets the custom system's signals; its bitmaps stay where they are. A system
        // that cannot be loaded has been reported, and the route is written without its texts.
        stages.loadSignalSystemTexts(context);
    }

    const std::string routePath =
        joinPath(settings.shell.browseFolder, settings.shell.selectedRouteFile);
    if (!stages.readRoute(context, routePath, progress.get())) {
        // Going on would randomize whatever listing an earlier run left behind. A route that
        // reads but whose listing cannot be saved is a different failure, named as such.
        const std::string problem = fileReadProblem(routePath);
        if (problem.empty()) {
            outcome.result = RunResult::ListingNotWritten;
            outcome.detail = context.workPath(ListingFileName);
            context.ui.showError("Could not write file:", outcome.detail);
        } else {
            outcome.result = RunResult::RouteNotRead;
            outcome.detail = routePath + " (" + problem + ")";
            context.ui.showError("Could not read route file:", outcome.detail);
        }
        return outcome;
    }
    outcome.warning = trackWarningOf(context.workPath(ListingFileName), routePath);

    deleteFile(settings.shell.outputCsvPath);
    bool written = false;
    if (action == StartAction::TechChart) {
        written = stages.writeTechChart(context, progress.get());
    } else {
        written = stages.randomizeRoute(context, progress.get());
    }
    progress.reset();

    // Without a temporary route there is nothing to start the simulator on; the stage has
    // already said why.
    if (!written) {
        outcome.result = RunResult::OutputNotWritten;
        return outcome;
    }
    outcome.result = RunResult::Written;
    if (!outcome.warning.empty() &&
        !platform.confirmNoTrack(outcome.warning, action == StartAction::Start)) {
        outcome.result = RunResult::StartDeclined;
        return outcome;
    }
    if (action != StartAction::Start) return outcome;
    const std::vector<std::string> arguments = simulatorArguments(context);
    if (!launchSimulator(context, platform)) {
        outcome.result = RunResult::SimulatorNotStarted;
        outcome.detail = simulatorCommandLine(arguments);
        return outcome;
    }
    outcome.result = RunResult::SimulatorStarted;
    return outcome;
}

RunOutcome runSelectedRoute(AppContext& context, RunPlatform& platform) {
    const StartAction action = platform.showStartingOptions();
    if (action == StartAction::Cancel) return RunOutcome{action};
    return runAction(context, action, platform);
}

}  // namespace zendrik
