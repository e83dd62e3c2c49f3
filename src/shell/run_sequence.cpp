#include "shell/run_sequence.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/tech_chart.h"
#include "listing/command_listing.h"
#include "model/run_report.h"
#include "plan/track_plan.h"
#include "platform/atomic_file.h"
#include "platform/file_problem.h"
#include "platform/files.h"
#include "platform/free_memory.h"
#include "randomizer/randomizer.h"
#include "reader/route_reader.h"
#include "shell/app_context.h"
#include "shell/run_reporting.h"
#include "shell/track_check.h"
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

bool askBeforeStartingOnNoTrack(UserInterface& ui, const std::string& warning, bool beforeStart) {
    if (!beforeStart) return true;
    return ui.askYesNo("Zendrik", warning + "\n\nStart VORN on it anyway?");
}

namespace {

// The path switches of the listing that one stage handed to the next, found while the text was
// still in memory, so that the report need not read qel.tmp back.
struct NotedSwitches {
    bool noted = false;
    std::vector<PathSwitchPoint> points;
};

// With listingInBackground, qel.tmp is saved on a thread of its own while the next stage works:
// only for a whole run, whose later stages wait for it.
RunStages stagesNotingSwitches(RunReport* report, const std::shared_ptr<NotedSwitches>& switches,
                               bool listingInBackground) {
    RunStages stages;
    // The listing readRoute saved, handed to the stage after it in memory. That stage reads the
    // file only when it is gone (the run deletes the temporary route before that stage, and that
    // may be the listing file itself), as it then must fail as before.
    // qel.tmp itself may still be on its way to the disk, on a thread of its own, while the next
    // stage works; that stage waits for it before it writes its own output.
    struct HandedListing {
        // What readRoute wrote; once the save has started, the same text is shared by the file
        // and the next stage, and neither changes it.
        std::string text;
        std::shared_ptr<std::string> shared;
        bool ready = false;
        std::unique_ptr<AtomicFileWriter> save;
        bool saveStarted = false;
        bool saveFailed = false;

        std::string_view listing() const { return shared ? std::string_view(*shared) : text; }
        void share() {
            if (!shared) shared = std::make_shared<std::string>(std::move(text));
        }
        void startSaving() {
            if (!save || saveStarted) return;
            saveStarted = true;
            share();
            (void)save->appendShared(shared);
            save->commitInBackground();
        }
        // A run that ends before a stage waited still leaves its listing saved.
        ~HandedListing() {
            if (!save) return;
            startSaving();
            (void)save->commit();
        }
    };
    auto handed = std::make_shared<HandedListing>();
    auto listingSaved = [handed] {
        if (!handed->save) return true;
        handed->startSaving();
        const bool saved = handed->save->commit();
        handed->save.reset();
        handed->saveFailed = !saved;
        return saved;
    };
    // The listing for the next stage, or none when that stage is to read the file.
    auto takeHanded = [handed, switches](const std::string& listingPath) {
        // A listing still being saved is there: it is saved in the background only when the
        // run's output is not qel.tmp itself, the one file deleted before the next stage.
        const bool ready = handed->ready && (handed->save || fileExists(listingPath));
        handed->ready = false;
        // What the reading freed goes back before the next stage builds its output.
        returnFreedMemory();
        std::shared_ptr<std::string> text;
        if (ready) {
            handed->startSaving();
            handed->share();
            if (switches) {
                switches->points = findPathSwitches(*handed->shared);
                switches->noted = true;
            }
            text = std::move(handed->shared);
        }
        // What is not handed on goes now (assigning would keep a string's memory).
        std::string().swap(handed->text);
        handed->shared.reset();
        return text;
    };
    stages.engageSignalSystem = [](AppContext& context) {
        SignalSystemContext signals = signalSystemContext(context);
        engageSignalSystem(signals);
    };
    stages.loadSignalSystemTexts = [](AppContext& context) {
        SignalSystemContext signals = signalSystemContext(context);
        return loadChosenSignalSystem(signals);
    };
    stages.readRoute = [handed, listingInBackground](AppContext& context,
                                                     const std::string& routePath,
                                                     ProgressSink* progress) {
        TemplateEnvironment env = templateEnvironment(context);
        bool stoppedAtBound = false;
        const std::string listingPath = context.workPath(ListingFileName);
        const bool outputIsListing =
            absolutePath(listingPath) == absolutePath(context.settings.shell.outputCsvPath);
        const RouteReading reading{
            routePath,
            context.settings.shell.routeKind,
            context.settings.options.showRouteErrors != 0,
            listingPath,
            &handed->text,
            &stoppedAtBound,
            listingInBackground && !outputIsListing ? &handed->save : nullptr};
        handed->ready = readRoute(env, reading, progress);
        if (handed->ready) return RouteReadResult::Read;
        return stoppedAtBound ? RouteReadResult::StoppedAtBound : RouteReadResult::Failed;
    };
    stages.randomizeRoute = [takeHanded, listingSaved, report](AppContext& context,
                                                               ProgressSink* progress) {
        TemplateEnvironment env = templateEnvironment(context);
        const RandomizerInput input{context.settings.options, context.signalSystem, env, report};
        const std::string listingPath = context.workPath(ListingFileName);
        if (std::shared_ptr<const std::string> listing = takeHanded(listingPath))
            return randomizeListingText(input, std::move(listing),
                                        context.settings.shell.outputCsvPath, progress,
                                        listingSaved);
        return randomizeRoute(input, listingPath, context.settings.shell.outputCsvPath, progress);
    };
    stages.writeTechChart = [takeHanded, listingSaved](AppContext& context,
                                                       ProgressSink* progress) {
        const std::string listingPath = context.workPath(ListingFileName);
        if (!listingSaved()) return false;
        if (const std::shared_ptr<std::string> listing = takeHanded(listingPath)) {
            // qel.tmp is saved by now, so nothing else holds the text: it is moved, not copied.
            std::string text =
                listing.use_count() == 1 ? std::move(*listing) : std::string(*listing);
            return writeTechChartFromText(std::move(text), context.workPath(ChartFileName),
                                          context.ui, progress);
        }
        return writeTechChart(listingPath, context.workPath(ChartFileName), context.ui, progress);
    };
    stages.trackWarning = [handed](AppContext& context, const std::string& routePath) {
        if (!handed->ready) return trackWarningOf(context.workPath(ListingFileName), routePath);
        return listingHasTrack(handed->listing()) ? std::string() : noTrackWarning(routePath);
    };
    stages.listingNotSaved = [handed] { return handed->saveFailed; };
    return stages;
}

// qel.tmp could not be saved: said, and the run ends there.
void listingNotWritten(AppContext& context, RunOutcome& outcome) {
    outcome.result = RunResult::ListingNotWritten;
    outcome.detail = context.workPath(ListingFileName);
    context.ui.showError("Could not write file:", outcome.detail);
}

}  // namespace

RunStages pipelineStages(RunReport* report) {
    return stagesNotingSwitches(report, nullptr, false);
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

RunOutcome runAction(AppContext& context, StartAction action, RunPlatform& platform) {
    return runAction(context, action, platform, stagesNotingSwitches(nullptr, nullptr, true));
}

RunOutcome runAction(AppContext& context, StartAction action, RunPlatform& platform,
                     const RunStages& stages) {
    // An error that repeats (a failing command in a template's loop) is shown once, with its
    // count at the end of the run.
    const RepeatFoldingScope folding(context.messages);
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
    const RouteReadResult read = stages.readRoute(context, routePath, progress.get());
    if (read == RouteReadResult::StoppedAtBound) {
        outcome.result = RunResult::StoppedAtBound;
        outcome.detail = context.workPath(ListingFileName);
        return outcome;
    }
    if (read != RouteReadResult::Read) {
        // Going on would randomize whatever listing an earlier run left behind. A route that
        // reads but whose listing cannot be saved is a different failure, named as such.
        const std::string problem = fileReadProblem(routePath);
        if (problem.empty()) {
            listingNotWritten(context, outcome);
        } else {
            outcome.result = RunResult::RouteNotRead;
            outcome.detail = routePath + " (" + problem + ")";
            context.ui.showError("Could not read route file:", outcome.detail);
        }
        return outcome;
    }
    outcome.warning = stages.trackWarning
                          ? stages.trackWarning(context, routePath)
                          : trackWarningOf(context.workPath(ListingFileName), routePath);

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
        if (stages.listingNotSaved && stages.listingNotSaved()) {
            outcome.warning.clear();
            listingNotWritten(context, outcome);
        } else {
            outcome.result = RunResult::OutputNotWritten;
        }
        return outcome;
    }
    outcome.result = RunResult::Written;
    if (!outcome.warning.empty() &&
        !platform.confirmNoTrack(outcome.warning, action == StartAction::Start)) {
        outcome.result = RunResult::StartDeclined;
        return outcome;
    }
    if (action != StartAction::Start) return outcome;
    if (!launchSimulator(context, platform).started) {
        outcome.result = RunResult::SimulatorNotStarted;
        outcome.detail = simulatorCommandLine(simulatorArguments(context));
        return outcome;
    }
    outcome.result = RunResult::SimulatorStarted;
    return outcome;
}

RunOutcome runAction(AppContext& context, StartAction action, RunPlatform& platform,
                     RunReport& report) {
    describeRun(context, actionName(action), report);
    report.randomized = action != StartAction::TechChart;
    const auto switches = std::make_shared<NotedSwitches>();
    RunOutcome outcome =
        runAction(context, action, platform, stagesNotingSwitches(&report, switches, true));
    const bool written = outcome.result != RunResult::Cancelled &&
                         outcome.result != RunResult::RouteNotRead &&
                         outcome.result != RunResult::ListingNotWritten &&
                         outcome.result != RunResult::StoppedAtBound &&
                         outcome.result != RunResult::OutputNotWritten;
    if (written && switches->noted) {
        report.switchesFound = std::move(switches->points);
    } else if (written) {
        (void)addSwitchesFound(context, report);
    }
    return outcome;
}

RunOutcome runSelectedRoute(AppContext& context, RunPlatform& platform) {
    // Held from the options dialog (which saves qel10.cfg) to the simulator's start.
    const std::optional<FolderLock> lock = lockWorkingFolder(context);
    if (!lock) return RunOutcome{StartAction::Cancel};
    const StartAction action = platform.showStartingOptions();
    if (action == StartAction::Cancel) return RunOutcome{action};
    return runAction(context, action, platform);
}

}  // namespace zendrik
