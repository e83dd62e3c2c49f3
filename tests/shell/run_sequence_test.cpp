#include "shell/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "shell/app_context.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

class FakeProgress : public ProgressSink {
  public:
    explicit FakeProgress(std::vector<std::string>& log) : log_(log) {}
    ~FakeProgress() override { log_.push_back("progress destroyed"); }
    void setRange(int low, int high) override {
        log_.push_back("range " + std::to_string(low) + ".." + std::to_string(high));
    }
    void setPosition(int) override {}

  private:
    std::vector<std::string>& log_;
};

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
    bool startProgram(const std::vector<std::string>& arguments) override {
        started.push_back(arguments);
        log.push_back("start");
        return startWorks;
    }
    void requestClose() override { log.push_back("close"); }

    StartAction action = StartAction::ProcessOnly;
    bool startWorks = true;
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> log;
};

class RunSequenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings& settings = context.settings;
        settings.config.simulatorFolder = folder.makeFolder("vorn");
        settings.shell.browseFolder = folder.makeFolder("routes");
        settings.shell.selectedRouteFile = "line.csv";
        settings.shell.routeKind = RouteKind::Csv;
        settings.shell.outputCsvPath = folder.write("routes/qeltemp.csv", "old route");
        stages.engageSignalSystem = [this](AppContext&) { platform.log.push_back("engage"); };
        stages.loadSignalSystemTexts = [this](AppContext&) {
            platform.log.push_back("load texts");
            return true;
        };
        stages.readRoute = [this](AppContext&, const std::string& path, ProgressSink* progress) {
            platform.log.push_back("read " + path);
            EXPECT_NE(progress, nullptr);
            return readWorks;
        };
        stages.randomizeRoute = [this](AppContext& c, ProgressSink*) {
            platform.log.push_back("randomize");
            return writeWholeFile(c.settings.shell.outputCsvPath, "new route");
        };
        stages.writeTechChart = [this](AppContext&, ProgressSink*) {
            platform.log.push_back("chart");
            return true;
        };
    }

    bool run() {
        const StartAction action = platform.showStartingOptions();
        return runAction(context, action, platform, stages);
    }

    std::string routePath() const { return joinPath(folder.file("routes"), "line.csv"); }

    testing::TempFolder folder;
    RecordingUserInterface ui;
    AppContext context{ui, folder.path()};
    FakeRunPlatform platform;
    RunStages stages;
    bool readWorks = true;
};

TEST_F(RunSequenceTest, CancelTouchesNothing) {
    platform.action = StartAction::Cancel;
    EXPECT_FALSE(runSelectedRoute(context, platform));
    EXPECT_EQ(platform.log, std::vector<std::string>{"dialog"});
    EXPECT_EQ(folder.read("routes/qeltemp.csv"), "old route");
    EXPECT_FALSE(fileExists(folder.file("qel10.cfg")));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(RunSequenceTest, ProcessOnlyRewritesTheRouteAndStaysOpen) {
    platform.action = StartAction::ProcessOnly;
    for (int run = 0; run < 2; ++run) {
        platform.log.clear();
        EXPECT_TRUE(this->run());
        EXPECT_EQ(platform.log, (std::vector<std::string>{"dialog", "progress created",
                                                          "range 0..100", "read " + routePath(),
                                                          "randomize", "progress destroyed"}));
        EXPECT_EQ(folder.read("routes/qeltemp.csv"), "new route");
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
        EXPECT_EQ(loaded, action == StartAction::ProcessOnly);
        EXPECT_EQ(std::find(platform.log.begin(), platform.log.end(), "engage"),
                  platform.log.end());
    }
}

TEST_F(RunSequenceTest, TechChartDeletesTheTemporaryRoute) {
    platform.action = StartAction::TechChart;
    EXPECT_TRUE(run());
    EXPECT_EQ(platform.log,
              (std::vector<std::string>{"dialog", "progress created", "range 0..100",
                                        "read " + routePath(), "chart", "progress destroyed"}));
    EXPECT_FALSE(fileExists(folder.file("routes/qeltemp.csv")));
}

// The reader reports its own failure (tests/reader); the sequence stops without a word of its
// own and leaves the old temporary route alone.
TEST_F(RunSequenceTest, FailedReadStopsTheRun) {
    readWorks = false;
    for (StartAction action :
         {StartAction::ProcessOnly, StartAction::TechChart, StartAction::Start}) {
        ui.messages.clear();
        platform.action = action;
        EXPECT_FALSE(run());
        EXPECT_TRUE(ui.errors().empty());
        EXPECT_EQ(folder.read("routes/qeltemp.csv"), "old route");
        EXPECT_TRUE(platform.started.empty());
    }
}

TEST_F(RunSequenceTest, StartEngagesTheSignalSystemFirstAndClosesAfterTheStart) {
    platform.action = StartAction::Start;
    EXPECT_TRUE(run());
    EXPECT_EQ(platform.log, (std::vector<std::string>{"dialog", "progress created", "range 0..100",
                                                      "engage", "read " + routePath(), "randomize",
                                                      "progress destroyed", "start", "close"}));
    ASSERT_EQ(platform.started.size(), 1u);
    EXPECT_EQ(platform.started[0],
              (std::vector<std::string>{joinPath(folder.file("vorn"), "vorn.exe"),
                                        context.settings.shell.outputCsvPath}));
}

TEST_F(RunSequenceTest, NoStartWithoutATemporaryRoute) {
    platform.action = StartAction::Start;
    stages.randomizeRoute = [](AppContext&, ProgressSink*) { return false; };
    EXPECT_FALSE(run());
    EXPECT_TRUE(platform.started.empty());
}

TEST_F(RunSequenceTest, ExecutablesAreTriedInTheirOrder) {
    struct Case {
        std::vector<std::string> present;
        std::string started;
    };
    const Case cases[] = {
        {{"vornnet.exe", "vorndotnet.exe", "vorn.exe"}, "vornnet.exe"},
        {{"vornnet.exe", "vorn.exe"}, "vornnet.exe"},
        {{"vorndotnet.exe", "vorn.exe"}, "vorndotnet.exe"},
        {{"vorn.exe"}, "vorn.exe"},
        {{}, "vorn.exe"},
    };
    for (const Case& c : cases) {
        testing::TempFolder simulator;
        for (const std::string& name : c.present) simulator.write(name, "");
        context.settings.config.simulatorFolder = simulator.path();
        EXPECT_EQ(simulatorArguments(context)[0], joinPath(simulator.path(), c.started));
    }
}

TEST_F(RunSequenceTest, DeveloperSwitchFollowsTheQuotedRoute) {
    const std::string executable = joinPath(folder.file("vorn"), "vorn.exe");
    const std::string route = context.settings.shell.outputCsvPath;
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
    EXPECT_EQ(platform.log.back(), "start");
    const std::string commandLine = joinPath(folder.file("vorn"), "vorn.exe") + " \"" +
                                    context.settings.shell.outputCsvPath + "\"";
    EXPECT_EQ(ui.errors(),
              std::vector<std::string>{"Could not start the simulator:\n\n" + commandLine});
}

}  // namespace
}  // namespace zendrik
