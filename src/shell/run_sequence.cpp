#include "shell/run_sequence.h"

#include "chart/tech_chart.h"
#include "listing/command_listing.h"
#include "model/run_report.h"
#include "platform/files.h"
#include "randomizer/randomizer.h"
#include "reader/route_reader.h"
#include "shell/app_context.h"
#include "shell/run_reporting.h"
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

RunStages pipelineStages(RunReport* report) {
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
    stages.randomizeRoute = [report](AppContext& context, ProgressSink* progress) {
        TemplateEnvironment env = templateEnvironment(context);
        const RandomizerInput input{context.settings.options, context.signalSystem, env, report};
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

bool runAction(AppContext& context, StartAction action, RunPlatform& platform) {
    return runAction(context, action, platform, pipelineStages());
}

bool runAction(AppContext& context, StartAction action, RunPlatform& platform,
               const RunStages& stages) {
    if (action == StartAction::Cancel) return false;
    const Settings& settings = context.settings;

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
        // Going on would randomize whatever listing an earlier run left behind.
        context.ui.showError("Could not read route file:", routePath);
        return false;
    }

    deleteFile(settings.shell.outputCsvPath);
    const bool written = action == StartAction::TechChart
                             ? stages.writeTechChart(context, progress.get())
                             : stages.randomizeRoute(context, progress.get());
    progress.reset();

    // Without a temporary route there is nothing to start the simulator on; the stage has
    // already said why.
    if (action != StartAction::Start || !written) return written;
    return launchSimulator(context, platform);
}

bool runAction(AppContext& context, StartAction action, RunPlatform& platform, RunReport& report) {
    describeRun(context, actionName(action), report);
    report.randomized = action != StartAction::TechChart;
    const bool written = runAction(context, action, platform, pipelineStages(&report));
    if (written) (void)addSwitchesFound(context, report);
    return written;
}

bool runSelectedRoute(AppContext& context, RunPlatform& platform, RunReport* report) {
    const std::uint32_t seed = context.random.state();
    const StartAction action = platform.showStartingOptions();
    if (action == StartAction::Cancel) return false;
    if (!report) return runAction(context, action, platform);
    *report = RunReport{};
    report->seed = seed;
    return runAction(context, action, platform, *report);
}

}  // namespace zendrik
