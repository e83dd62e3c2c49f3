/*
 * Checks the order and the outcome of a run, from the starting options to the launch of the
 * simulator. A fake platform and fake stages write what happens into one shared log, so a test can
 * compare the whole sequence, while the temporary route is a real file whose content shows whether
 * it was kept, rewritten or deleted. Most tests set an action, call run() and look at the log, the
 * messages and the status line. The launch tests plan the results of successive starts to follow
 * the fallback from the executable to a runtime.
 */
#include "shell/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "shell/app_context.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

// Logs its own destruction, which lets the tests check that the progress is gone before the
// simulator starts or a question is asked.
class FakeProgress : public ProgressSink {
  public:
    // Holds a reference to the platform's log and writes to it in the destructor, so the platform
    // has to outlive the progress.
    explicit FakeProgress(std::vector<std::string>& log) : log_(log) {}
    ~FakeProgress() override { log_.push_back("progress destroyed"); }
    void setRange(int low, int high) override {
        log_.push_back("range " + std::to_string(low) + ".." + std::to_string(high));
    }
    // Positions are left out of the log, which the tests compare entry by entry.
    void setPosition(int) override {}

  private:
    std::vector<std::string>& log_;
};

// Stands in for the dialog, the progress window and the starting of programs. Its public members
// are both the controls a test sets beforehand and the records it reads afterwards.
class FakeRunPlatform : public RunPlatform {
  public:
    StartAction showStartingOptions() override {
        log.push_back("dialog");
        return action;
    }
    std::unique_ptr<ProgressSink> createProgress() override {
        log.push_back("progress created");
        return std::make_unique<FakeProgress>(log);
    }
    // Every start is recorded; the next of the planned results answers it (else success, or
    // the failure of startWorks).
    StartResult startProgram(const std::vector<std::string>& arguments,
                             const std::string& workingFolder) override {
        started.push_back(arguments);
        workingFolders.push_back(workingFolder);
        log.push_back("start");
        // The call has already been added to started, so its result is at size() - 1: the first
        // call has size 1 and takes results[0]. Once the planned results are used up, startWorks
        // decides.
        if (started.size() <= results.size()) return results[started.size() - 1];
        return startWorks ? StartResult{} : StartResult{StartFailure::NotFound, 2};
    }
    std::optional<std::string> findProgram(std::string_view name) override {
        const auto found = onPath.find(std::string(name));
        if (found == onPath.end()) return std::nullopt;
        return found->second;
    }
    void showStatus(std::string_view text) override { statusLines.emplace_back(text); }
    void requestClose() override { log.push_back("close"); }
    bool confirmNoTrack(const std::string& warning, bool beforeStart) override {
        // The prefix tells the two uses apart: "ask" for the question before a start and "warn"
        // for a notice after the work is done.
        log.push_back(std::string(beforeStart ? "ask " : "warn ") + warning);
        return startOnNoTrack;
    }

    StartAction action = StartAction::ProcessOnly;
    bool startWorks = true;
    // Answers for successive starts, matched by the length of started, so clearing started begins
    // again at the first result.
    std::vector<StartResult> results;
    // Program names and the full paths findProgram returns for them. It is empty at first, so no
    // runtime is found unless a test adds one.
    std::map<std::string, std::string> onPath;
    bool startOnNoTrack = true;
    std::vector<std::vector<std::string>> started;
    // Filled together with started: the same index belongs to the same start.
    std::vector<std::string> workingFolders;
    std::vector<std::string> statusLines;
    std::vector<std::string> log;
};

// Sets up a context in a temporary folder with stages that only log and, for the randomizer, write
// a file. Tests change single settings or replace single stages before they call run().
class RunSequenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings& settings = context.settings;
        // The folder is created empty, so the executable falls back to vorn.exe until a test
        // writes another one there.
        settings.config.simulatorFolder = folder.makeFolder("vorn");
        settings.shell.browseFolder = folder.makeFolder("routes");
        // Only the name is set and no such file is written, which the test of the unreadable route
        // relies on for its reason.
        settings.shell.selectedRouteFile = "line.csv";
        settings.shell.routeKind = RouteKind::Csv;
        // The old content makes the three outcomes distinguishable: "old route" if untouched, "new
        // route" if rewritten, and no file if deleted.
        settings.shell.outputCsvPath = folder.write("routes/qeltemp.csv", "old route");
        stages.engageSignalSystem = [this](AppContext&) { platform.log.push_back("engage"); };
        stages.loadSignalSystemTexts = [this](AppContext&) {
            platform.log.push_back("load texts");
            return true;
        };
        // Reports success or failure by readWorks without opening the path. It also checks that a
        // progress was created before reading begins.
        stages.readRoute = [this](AppContext&, const std::string& path, ProgressSink* progress) {
            platform.log.push_back("read " + path);
            EXPECT_NE(progress, nullptr);
            return readWorks ? RouteReadResult::Read : RouteReadResult::Failed;
        };
        // Writes the temporary route for real, because the tests read the file back after the run.
        stages.randomizeRoute = [this](AppContext& c, ProgressSink*) {
            platform.log.push_back("randomize");
            return writeWholeFile(c.settings.shell.outputCsvPath, "new route");
        };
        stages.writeTechChart = [this](AppContext&, ProgressSink*) {
            platform.log.push_back("chart");
            return true;
        };
    }

    // Asks the platform for the action and hands it to runAction with the fake stages. The outcome
    // is kept for tests that look at more than success, and "dialog" is the first entry of the
    // log.
    bool run() {
        const StartAction action = platform.showStartingOptions();
        outcome = runAction(context, action, platform, stages);
        return outcome.succeeded();
    }

    std::string routePath() const { return joinPath(folder.file("routes"), "line.csv"); }

    // The context is built from ui and the folder's path, so it has to be declared after both.
    testing::TempFolder folder;
    RecordingUserInterface ui;
    AppContext context{ui, folder.path()};
    FakeRunPlatform platform;
    RunStages stages;
    bool readWorks = true;
    RunOutcome outcome{StartAction::Cancel};
    // What the replaced read stage of the no-track test writes as the listing; the other tests
    // don't use it.
    std::string listing;
};

TEST_F(RunSequenceTest, CancelTouchesNothing) {
    platform.action = StartAction::Cancel;
    // Goes through runSelectedRoute, which is given no fake stages. A cancelled dialog has to
    // return before any stage begins, so the log holds nothing but the dialog and no configuration
    // file is written.
    const RunOutcome cancelled = runSelectedRoute(context, platform);
    EXPECT_EQ(cancelled.result, RunResult::Cancelled);
    EXPECT_EQ(runStatusLine(cancelled), "");
    EXPECT_EQ(platform.log, std::vector<std::string>{"dialog"});
    EXPECT_EQ(folder.read("routes/qeltemp.csv"), "old route");
    EXPECT_FALSE(fileExists(folder.file("qel10.cfg")));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(RunSequenceTest, ProcessOnlyRewritesTheRouteAndStaysOpen) {
    platform.action = StartAction::ProcessOnly;
    for (int run = 0; run < 2; ++run) {
        platform.log.clear();
        // The loop counter hides the method of the same name, hence this->. The second pass shows
        // that the run can be repeated from the same window.
        EXPECT_TRUE(this->run());
        // No signal system is engaged and nothing is started or closed: this action ends once the
        // route is written and the progress is gone.
        EXPECT_EQ(platform.log, (std::vector<std::string>{"dialog", "progress created",
                                                          "range 0..100", "read " + routePath(),
                                                          "randomize", "progress destroyed"}));
        EXPECT_EQ(folder.read("routes/qeltemp.csv"), "new route");
        EXPECT_EQ(runStatusLine(outcome),
                  "Temporary route written: " + context.settings.shell.outputCsvPath);
    }
    EXPECT_TRUE(platform.started.empty());
}

TEST_F(RunSequenceTest, ProcessOnlyLoadsACustomSystemsTextsWithoutEngagingIt) {
    context.settings.options.customSignalSystem = true;
    for (StartAction action : {StartAction::ProcessOnly, StartAction::TechChart}) {
        platform.log.clear();
        platform.action = action;
        EXPECT_TRUE(run());
        const bool loaded =
            std::find(platform.log.begin(), platform.log.end(), "load texts") != platform.log.end();
        // Only the randomizing action loads the texts. The chart does without them, and neither
        // action engages the signal system.
        EXPECT_EQ(loaded, action == StartAction::ProcessOnly);
        EXPECT_EQ(std::find(platform.log.begin(), platform.log.end(), "engage"),
                  platform.log.end());
    }
}

TEST_F(RunSequenceTest, TechChartDeletesTheTemporaryRoute) {
    platform.action = StartAction::TechChart;
    EXPECT_TRUE(run());
    // The chart takes the place of the randomizer, so after the run no temporary route may be left
    // that doesn't belong to the selected one.
    EXPECT_EQ(platform.log,
              (std::vector<std::string>{"dialog", "progress created", "range 0..100",
                                        "read " + routePath(), "chart", "progress destroyed"}));
    EXPECT_FALSE(fileExists(folder.file("routes/qeltemp.csv")));
    EXPECT_EQ(runStatusLine(outcome), "Tech chart written: " + folder.file("chart.html"));
    EXPECT_TRUE(hasChartToOpen(outcome));
}

TEST_F(RunSequenceTest, UnreadableRouteStopsTheRunAndSaysWhy) {
    readWorks = false;
    for (StartAction action :
         {StartAction::ProcessOnly, StartAction::TechChart, StartAction::Start}) {
        ui.messages.clear();
        platform.action = action;
        EXPECT_FALSE(run());
        // The same detail appears in the message, after a blank line, and in the status line,
        // after a colon.
        const std::string detail = routePath() + " (the file does not exist)";
        EXPECT_EQ(ui.errors(), std::vector<std::string>{"Could not read route file:\n\n" + detail});
        EXPECT_EQ(runStatusLine(outcome), "Could not read route file: " + detail);
        // A failed read has to stop the run before the temporary route is rewritten, and also
        // before the chart action deletes it.
        EXPECT_EQ(folder.read("routes/qeltemp.csv"), "old route");
        EXPECT_TRUE(platform.started.empty());
    }

#ifndef _WIN32
    // A dangling link (Windows needs rights to make one).
    std::filesystem::create_symlink(folder.file("routes/gone.csv"), routePath());
    ui.messages.clear();
    // The action is still Start from the last pass of the loop. The link itself exists but its
    // target doesn't, which gets a reason of its own.
    EXPECT_FALSE(run());
    EXPECT_EQ(outcome.detail, routePath() + " (it is a link to a file that does not exist)");
    // The link has to go before the test puts an ordinary file at the same path.
    std::filesystem::remove(routePath());
#endif
    // A route that reads but whose listing could not be saved.
    folder.write("routes/line.csv", "With Track\r\n");
    ui.messages.clear();
    // The read stage still reports failure, but the route file can now be opened, so the blame
    // moves to the listing and the message names qel.tmp instead of the route.
    EXPECT_FALSE(run());
    EXPECT_EQ(outcome.result, RunResult::ListingNotWritten);
    EXPECT_EQ(ui.errors(),
              std::vector<std::string>{"Could not write file:\n\n" + folder.file("qel.tmp")});
}

// A listing without a position or rail line: a warning for Process only and Tech chart, a
// question before Start, whose No leaves the simulator unstarted.
TEST_F(RunSequenceTest, RouteWithoutTrackIsWarnedAboutAndAskedBeforeStart) {
    const std::string noTrack =
        "The route produced no track: " + routePath() + " (no position or rail line)";
    // Unlike the default fake, this one leaves a listing in the work folder, since the check for
    // track looks at what reading has written.
    stages.readRoute = [this](AppContext& c, const std::string&, ProgressSink*) {
        return writeWholeFile(c.workPath("qel.tmp"), listing) ? RouteReadResult::Read
                                                              : RouteReadResult::Failed;
    };
    // The literal is split because a hex escape takes in all hex digits that follow: in "\x04Demo"
    // the D and the e would become part of the number.
    listing = std::string(1, static_cast<char>(32 + 14)) +
              "\x04"
              "Demo\r\n";
    platform.action = StartAction::ProcessOnly;
    EXPECT_TRUE(run());
    // The warning comes last, after the route is written, and the run still counts as a success.
    EXPECT_EQ(platform.log.back(), "warn " + noTrack);
    EXPECT_EQ(runStatusLine(outcome),
              "Temporary route written: " + context.settings.shell.outputCsvPath + ". " + noTrack);

    platform.action = StartAction::Start;
    platform.startOnNoTrack = false;
    platform.log.clear();
    // A declined start is not a success, and the question is the last entry: no start and no close
    // follow it.
    EXPECT_FALSE(run());
    EXPECT_EQ(outcome.result, RunResult::StartDeclined);
    EXPECT_EQ(platform.log.back(), "ask " + noTrack);
    EXPECT_TRUE(platform.started.empty());

    platform.startOnNoTrack = true;
    EXPECT_TRUE(run());
    // The declined run added nothing, so the single entry comes from the run that was confirmed.
    EXPECT_EQ(platform.started.size(), 1u);

    // One position line is track enough: no question.
    listing = std::string(1, static_cast<char>(32 + 0)) +
              "\x01"
              "0\r\n";
    platform.log.clear();
    EXPECT_TRUE(run());
    // rfind with position 0 matches only at the start of the entry, so it tests for the prefix
    // "ask".
    EXPECT_EQ(std::count_if(platform.log.begin(), platform.log.end(),
                            [](const std::string& line) { return line.rfind("ask", 0) == 0; }),
              0);
    EXPECT_EQ(runStatusLine(outcome), "VORN started on " + context.settings.shell.outputCsvPath);
}

TEST_F(RunSequenceTest, StartEngagesTheSignalSystemFirstAndClosesAfterTheStart) {
    platform.action = StartAction::Start;
    EXPECT_TRUE(run());
    // The signal system is engaged before the route is read. The progress is destroyed before the
    // simulator starts, and the close request comes last, once the start has succeeded.
    EXPECT_EQ(platform.log, (std::vector<std::string>{"dialog", "progress created", "range 0..100",
                                                      "engage", "read " + routePath(), "randomize",
                                                      "progress destroyed", "start", "close"}));
    // Stops the test if nothing was started, since the next check reads the first element.
    ASSERT_EQ(platform.started.size(), 1u);
    EXPECT_EQ(platform.started[0],
              (std::vector<std::string>{joinPath(folder.file("vorn"), "vorn.exe"),
                                        context.settings.shell.outputCsvPath}));
}

TEST_F(RunSequenceTest, NoStartWithoutATemporaryRoute) {
    platform.action = StartAction::Start;
    // The old temporary route is still on disk here, so the stage's result has to prevent the
    // start and not a missing file.
    stages.randomizeRoute = [](AppContext&, ProgressSink*) { return false; };
    EXPECT_FALSE(run());
    EXPECT_TRUE(platform.started.empty());
}

TEST_F(RunSequenceTest, ExecutablesAreTriedInTheirOrder) {
    struct Case {
        std::vector<std::string> present;
        std::string started;
    };
    // The first name present wins, in the order vornnet, vorndotnet, vorn. An empty folder still
    // yields vorn.exe, which gives a failed start a path to report.
    const Case cases[] = {
        {{"vornnet.exe", "vorndotnet.exe", "vorn.exe"}, "vornnet.exe"},
        {{"vornnet.exe", "vorn.exe"}, "vornnet.exe"},
        {{"vorndotnet.exe", "vorn.exe"}, "vorndotnet.exe"},
        {{"vorn.exe"}, "vorn.exe"},
        {{}, "vorn.exe"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no executable of the case before is found.
        testing::TempFolder simulator;
        for (const std::string& name : c.present) simulator.write(name, "");
        context.settings.config.simulatorFolder = simulator.path();
        EXPECT_EQ(simulatorArguments(context)[0], joinPath(simulator.path(), c.started));
    }
}

TEST_F(RunSequenceTest, DeveloperSwitchFollowsTheQuotedRoute) {
    const std::string executable = joinPath(folder.file("vorn"), "vorn.exe");
    const std::string route = context.settings.shell.outputCsvPath;
    // Only the command line puts quotes around the route; the argument list holds the bare path,
    // since each argument is a separate element there.
    EXPECT_EQ(simulatorCommandLine(simulatorArguments(context)), executable + " \"" + route + "\"");
    context.settings.options.developerMode = 1;
    EXPECT_EQ(simulatorArguments(context),
              (std::vector<std::string>{executable, route, "/d=52807346"}));
    EXPECT_EQ(simulatorCommandLine(simulatorArguments(context)),
              executable + " \"" + route + "\" /d=52807346");
}

TEST_F(RunSequenceTest, FailedStartIsReportedAndTheProgramStaysOpen) {
    platform.action = StartAction::Start;
    platform.startWorks = false;
    EXPECT_FALSE(run());
    // With the start as the last entry there was no close request, so the user can correct the
    // settings and try again.
    EXPECT_EQ(platform.log.back(), "start");
    const std::string commandLine = joinPath(folder.file("vorn"), "vorn.exe") + " \"" +
                                    context.settings.shell.outputCsvPath + "\"";
    EXPECT_EQ(ui.errors(),
              std::vector<std::string>{"Could not start the simulator:\n\n" + commandLine});
    EXPECT_EQ(runStatusLine(outcome), "Could not start the simulator: " + commandLine);
}

// The launch through the simulator launcher of the settings, and the runtimes of the PATH.
#ifdef _WIN32
constexpr bool RuntimeFallbackExists = false;
#else
// The tests that look for a runtime skip themselves where this is false.
constexpr bool RuntimeFallbackExists = true;
#endif
class SimulatorLaunchTest : public RunSequenceTest {
  protected:
    void SetUp() override {
        // The base has to run first: it creates the simulator folder and sets the output path
        // copied below.
        RunSequenceTest::SetUp();
        platform.action = StartAction::Start;
        // vornnet.exe is the first name looked for, so the launch picks this file. MZ is how a
        // Windows executable begins, which matters when a start fails.
        executable = folder.write("vorn/vornnet.exe", "MZ");
        route = context.settings.shell.outputCsvPath;
        simulatorFolder = folder.file("vorn");
    }

    std::string executable;
    std::string route;
    std::string simulatorFolder;
};

TEST_F(SimulatorLaunchTest, TheLauncherSettingLeadsTheCommandInTheSimulatorsFolder) {
    // The quotes keep "--config=a b" together as one argument and are removed themselves.
    context.settings.config.simulatorLauncher = "mono \"--config=a b\"";
    platform.onPath["mono"] = "/usr/bin/mono";
    EXPECT_TRUE(run());
    ASSERT_EQ(platform.started.size(), 1u);
    EXPECT_EQ(platform.started[0],
              (std::vector<std::string>{"/usr/bin/mono", "--config=a b", executable, route}));
    // The simulator's own folder is the working folder, not that of the launcher.
    EXPECT_EQ(platform.workingFolders, std::vector<std::string>{simulatorFolder});
    // The status line is for a runtime picked by the program; a launcher from the settings needs
    // no such notice.
    EXPECT_TRUE(platform.statusLines.empty());
    EXPECT_EQ(platform.log.back(), "close");
}

TEST_F(SimulatorLaunchTest, ANonNativeExecutableGoesToTheFirstRuntimeThatStarts) {
    if (!RuntimeFallbackExists)
        GTEST_SKIP() << "Windows starts its own programs: no runtime is looked for";
    platform.onPath = {{"mono", "/opt/mono/bin/mono"}, {"wine", "/usr/bin/wine"}};
    // Refused as not native, then mono fails to start, then wine starts it.
    platform.results = {{StartFailure::NotNative, 8}, {StartFailure::Other, 13}, {}};
    context.settings.options.developerMode = 1;
    EXPECT_TRUE(run());
    const std::vector<std::string> command = {executable, route, "/d=52807346"};
    ASSERT_EQ(platform.started.size(), 3u);
    EXPECT_EQ(platform.started[0], command);
    // The runtime's full path goes in front of the command, and the rest, with the developer
    // switch, stays unchanged.
    EXPECT_EQ(platform.started[1][0], "/opt/mono/bin/mono");
    EXPECT_EQ(platform.started[2],
              (std::vector<std::string>{"/usr/bin/wine", executable, route, "/d=52807346"}));
    // The working folder is the same for the direct start and for both runtimes.
    EXPECT_EQ(platform.workingFolders, std::vector<std::string>(3, simulatorFolder));
    // Only the runtime that worked is named; the failed try with mono is neither shown nor
    // reported as an error.
    EXPECT_EQ(
        platform.statusLines,
        std::vector<std::string>{
            "Started the simulator with wine (/usr/bin/wine), as it is not a native program."});
    EXPECT_TRUE(ui.errors().empty());
    EXPECT_EQ(platform.log.back(), "close");
}

TEST_F(SimulatorLaunchTest, OnlyANonNativeFailureOrAWindowsFileGoesToARuntime) {
    if (!RuntimeFallbackExists)
        GTEST_SKIP() << "Windows starts its own programs: no runtime is looked for";
    platform.onPath["wine"] = "/usr/bin/wine";
    // The failure of the direct start, the first bytes of the executable, and whether a runtime
    // has to be tried after it.
    struct Case {
        StartFailure failure;
        const char* bytes;
        bool tried;
    };
    // A non-native failure is enough whatever the file holds. Other failures need the MZ of a
    // Windows file, so an ELF program that fails is reported as it is, and a file not found is
    // never passed on.
    const Case cases[] = {{StartFailure::NotNative, "#!", true},
                          {StartFailure::Other, "MZ", true},
                          {StartFailure::Other,
                           "\x7f"
                           "ELF",
                           false},
                          {StartFailure::NotFound, "MZ", false}};
    for (const Case& c : cases) {
        folder.write("vorn/vornnet.exe", c.bytes);
        // Has to be emptied for each case, since its length selects the planned result: with one
        // entry left over, the next start would skip results[0].
        platform.started.clear();
        platform.workingFolders.clear();
        // Only the direct start is planned to fail. A second start, through wine, runs past the
        // list and succeeds.
        platform.results = {{c.failure, 0}};
        ui.messages.clear();
        EXPECT_EQ(run(), c.tried) << c.bytes;
        EXPECT_EQ(platform.started.size(), c.tried ? 2u : 1u) << c.bytes;
        EXPECT_EQ(ui.errors().size(), c.tried ? 0u : 1u) << c.bytes;
    }
}

TEST_F(SimulatorLaunchTest, NoRuntimeFoundAsksForTheLauncherInConfigure) {
    if (!RuntimeFallbackExists)
        GTEST_SKIP() << "Windows starts its own programs: no runtime is looked for";
    // onPath is empty, so each lookup fails and no second start can follow the first.
    platform.results = {{StartFailure::NotNative, 8}};
    EXPECT_FALSE(run());
    // The usual message is extended by the runtimes looked for and by the setting that helps, so
    // the user can act on it.
    EXPECT_EQ(ui.errors(), std::vector<std::string>{
                               "Could not start the simulator:\n\n" + executable + " \"" + route +
                               "\"\nIt is not a native program, and no runtime for it was found "
                               "on the PATH (mono, wine).\nSet the simulator launcher in "
                               "Configure, for example: mono"});
    EXPECT_NE(platform.log.back(), "close");
}

TEST_F(SimulatorLaunchTest, RelativeFoldersBecomeAbsolute) {
    // Neither path exists below the current directory, which is fine here: the command is only
    // built and not started.
    context.settings.config.simulatorFolder = "some/../vorn";
    context.settings.shell.outputCsvPath = "./routes/qeltemp.csv";
    const SimulatorCommand command = simulatorCommand(context);
    const std::string here = currentDirectory();
    // The "some/.." part stays in the path, while the leading "./" of the route is dropped when it
    // is made absolute.
    const std::string simulator = joinPath(here, "some/../vorn");
    EXPECT_EQ(command.workingFolder, simulator);
    EXPECT_EQ(command.arguments,
              (std::vector<std::string>{joinPath(simulator, "vorn.exe"),
                                        joinPath(joinPath(here, "routes"), "qeltemp.csv")}));
}

// The choice depends on the file name alone. The two .NET names try mono before wine, and plain
// vorn.exe has wine as its only runtime.
TEST(FallbackRuntimes, TheDotNetBuildsTryTheDotNetRuntimeFirst) {
    EXPECT_EQ(fallbackRuntimes("vornnet.exe"), (std::vector<std::string>{"mono", "wine"}));
    EXPECT_EQ(fallbackRuntimes("vorndotnet.exe"), (std::vector<std::string>{"mono", "wine"}));
    EXPECT_EQ(fallbackRuntimes("vorn.exe"), std::vector<std::string>{"wine"});
}

}  // namespace
}  // namespace zendrik
