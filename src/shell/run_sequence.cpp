#include "shell/run_sequence.h"

#include <memory>
#include <string>
#include <utility>

#include "chart/tech_chart.h"
#include "listing/command_listing.h"
#include "platform/files.h"
#include "randomizer/randomizer.h"
#include "reader/route_reader.h"
#include "shell/app_context.h"
#include "shell/working_folder_lock.h"
#include "signals/signal_swap.h"

namespace zendrik {

namespace {

constexpr int ProgressLow = 0;
constexpr int ProgressHigh = 100;

// The simulator's executables in their order of preference; the last is used untested.
constexpr const char* PreferredExecutables[] = {"vornnet.exe", "vorndotnet.exe"};
constexpr const char* FallbackExecutable = "vorn.exe";

}  // namespace

SimulatorCommand simulatorCommand(const AppContext& context) {
    const Settings& settings = context.settings;
    const std::string folder = absolutePath(settings.config.simulatorFolder);
    std::string executable = joinPath(folder, FallbackExecutable);
    for (const char* name : PreferredExecutables) {
        std::string candidate = joinPath(folder, name);
        if (fileExists(candidate)) {
            executable = std::move(candidate);
            break;
        }
    }
    std::vector<std::string> arguments{std::move(executable),
                                       absolutePath(settings.shell.outputCsvPath)};
    if (settings.options.developerMode != 0) arguments.emplace_back(DeveloperSwitch);
    return {std::move(arguments), folder};
}

std::vector<std::string> simulatorArguments(const AppContext& context) {
    return simulatorCommand(context).arguments;
}

std::string simulatorCommandLine(const std::vector<std::string>& arguments) {
    return commandLineText(arguments, 1);
}

RunStages pipelineStages() {
    RunStages stages;
    // The listing readRoute saved, handed to the stage after it in memory. That stage reads the
    // file only when it is gone (the run deletes the temporary route before that stage, and that
    // may be the listing file itself), as it then must fail as before.
    struct HandedListing {
        std::string text;
        bool ready = false;
    };
    auto handed = std::make_shared<HandedListing>();
    auto takeHanded = [handed](const std::string& listingPath, std::string& text) {
        const bool ready = handed->ready && fileExists(listingPath);
        handed->ready = false;
        if (ready) text = std::move(handed->text);
        handed->text = std::string();
        return ready;
    };
    stages.engageSignalSystem = [](AppContext& context) {
        SignalSystemContext signals = signalSystemContext(context);
        engageSignalSystem(signals);
    };
    stages.loadSignalSystemTexts = [](AppContext& context) {
        SignalSystemContext signals = signalSystemContext(context);
        return loadChosenSignalSystem(signals);
    };
    stages.readRoute = [handed](AppContext& context, const std::string& routePath,
                                ProgressSink* progress) {
        TemplateEnvironment env = templateEnvironment(context);
        const RouteReading reading{routePath, context.settings.shell.routeKind,
                                   context.settings.options.showRouteErrors != 0,
                                   context.workPath(ListingFileName), &handed->text};
        handed->ready = readRoute(env, reading, progress);
        return handed->ready;
    };
    stages.randomizeRoute = [takeHanded](AppContext& context, ProgressSink* progress) {
        TemplateEnvironment env = templateEnvironment(context);
        const RandomizerInput input{context.settings.options, context.signalSystem, env};
        const std::string listingPath = context.workPath(ListingFileName);
        std::string listing;
        if (takeHanded(listingPath, listing))
            return randomizeListingText(input, std::move(listing),
                                        context.settings.shell.outputCsvPath, progress);
        return randomizeRoute(input, listingPath, context.settings.shell.outputCsvPath, progress);
    };
    stages.writeTechChart = [takeHanded](AppContext& context, ProgressSink* progress) {
        const std::string listingPath = context.workPath(ListingFileName);
        std::string listing;
        if (takeHanded(listingPath, listing))
            return writeTechChartFromText(std::move(listing), context.workPath(ChartFileName),
                                          context.ui, progress);
        return writeTechChart(listingPath, context.workPath(ChartFileName), context.ui, progress);
    };
    return stages;
}

bool restoreSignalBitmaps(AppContext& context) {
    SignalSystemContext signals = signalSystemContext(context);
    const RestoreResult result = restoreSignalSwap(signals);
    return result == RestoreResult::NoRecord || result == RestoreResult::Restored;
}

LaunchResult launchSimulator(AppContext& context, RunPlatform& platform) {
    LaunchResult result = startSimulator(
        simulatorCommand(context), context.settings.config.simulatorLauncher, platform, context.ui);
    if (result.started) platform.requestClose();
    return result;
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
    // Going on after a failed read would randomize whatever listing an earlier run left
    // behind; the stage has said what failed.
    if (!stages.readRoute(context, routePath, progress.get())) return false;

    deleteFile(settings.shell.outputCsvPath);
    const bool written = action == StartAction::TechChart
                             ? stages.writeTechChart(context, progress.get())
                             : stages.randomizeRoute(context, progress.get());
    progress.reset();

    // Without a temporary route there is nothing to start the simulator on; the stage has
    // already said why.
    if (action != StartAction::Start || !written) return written;
    return launchSimulator(context, platform).started;
}

bool runSelectedRoute(AppContext& context, RunPlatform& platform) {
    // Held from the options dialog (which saves qel10.cfg) to the simulator's start.
    const std::optional<FolderLock> lock = lockWorkingFolder(context);
    if (!lock) return false;
    const StartAction action = platform.showStartingOptions();
    if (action == StartAction::Cancel) return false;
    return runAction(context, action, platform);
}

}  // namespace zendrik
