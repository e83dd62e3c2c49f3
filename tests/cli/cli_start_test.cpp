// zendrik-cli start with a stand-in simulator: shell scripts installed under the executable
// names the launch tries, each recording its name, arguments and working folder, and stand-in
// runtimes that record the same. The start is detached, so a script may run after zendrik-cli
// returned; the tests wait for its record with a bounded poll. The stand-ins are POSIX shell
// scripts, so these tests run on POSIX systems only.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_harness.h"

namespace zendrik {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::CliWorkFolder;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Every file of a folder with its bytes, to compare a folder before and after.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            contents[entry.path().filename().string()] = readBytes(entry.path());
    return contents;
}

// A simulator folder beside the working folder, holding stand-in executables. A started
// stand-in writes its own name, then each argument, then "route found" when an argument ending in
// ".csv" names an existing file (seen from the stand-in's working folder), then "in"
// and its working folder, one per line; the record appears whole (written aside, then renamed).
// The scripts name every outside tool by its full path, so they run on any PATH a test sets.
class StandInSimulator {
  public:
    explicit StandInSimulator(const CliWorkFolder& work)
        : folder_(fs::path(work.path()).parent_path() / "simulator"),
          record_(fs::path(work.path()).parent_path() / "simulator-record.txt") {
        fs::create_directories(folder_);
    }

    std::string folder() const { return folder_.string(); }
    // The folder as the stand-in's working folder shows it, links resolved.
    std::string workingFolderLine() const { return "in " + fs::canonical(folder_).string(); }

    void install(const std::string& name) const { installScript(folder_ / name); }

    // A stand-in runtime: the same record, the executable among its arguments.
    void installRuntime(const fs::path& path) const { installScript(path); }

    // A Windows executable as a Linux system sees it: marked executable or not, it cannot run.
    void installWindowsProgram(const std::string& name, bool executable = true) const {
        const fs::path file = folder_ / name;
        writeBytes(file, std::string("MZ\x90\0\3\0\0\0\4\0", 10));
        ::chmod(file.c_str(), executable ? 0755 : 0644);
    }

    void forgetRecord() const { fs::remove(record_); }

    // The lines of the record, or nothing when no stand-in ran within the time allowed.
    std::vector<std::string> awaitRecord() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(record_) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::string> lines;
        std::istringstream in(readBytes(record_));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // True when no stand-in has written a record within a short wait.
    bool staysQuiet() const {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return !fs::exists(record_);
    }

  private:
    void installScript(const fs::path& script) const {
        writeBytes(script,
                   "#!/bin/sh\n"
                   "record='" +
                       record_.string() +
                       "'\n"
                       "{\n"
                       "  printf '%s\\n' \"${0##*/}\"\n"
                       "  found=\n"
                       "  for argument in \"$@\"; do\n"
                       "    printf '%s\\n' \"$argument\"\n"
                       "    case \"$argument\" in *.csv) [ -f \"$argument\" ] && found=yes;; esac\n"
                       "  done\n"
                       "  if [ -n \"$found\" ]; then echo 'route found'; fi\n"
                       "  echo \"in $(pwd -P)\"\n"
                       "} > \"$record.part\"\n"
                       "/bin/mv \"$record.part\" \"$record\"\n");
        ::chmod(script.c_str(), 0755);
    }

    fs::path folder_;
    fs::path record_;
};

std::string configText(const std::string& simulatorFolder, const std::string& signalSystem) {
    return simulatorFolder + "\nroutes\ntrains\n0 0 0 0 0 0\n650 653 700 20 710\n0 0 59400 0\n" +
           signalSystem;
}

const char* const SmallRoute = "With Track\r\n0,.Limit 60,\r\n25,.Signal 2;;0;-1,\r\n50,\r\n";

struct LaunchCase {
    const char* name;
    std::vector<std::string> installed;
    bool developerMode;
    std::string started;
};

class CliStartLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(CliStartLaunch, StartsThePreferredExecutableOnTheTemporaryRoute) {
    const LaunchCase& c = GetParam();
    CliWorkFolder work;
    StandInSimulator simulator(work);
    for (const std::string& name : c.installed) simulator.install(name);
    work.write("qel10.cfg", configText(simulator.folder(), "VORN Default"));
    work.write("routes/small.csv", SmallRoute);

    std::vector<std::string> arguments = {"start",     "routes/small.csv", "--train",
                                          "DemoTrain", "--seed",           "1"};
    if (c.developerMode) arguments.insert(arguments.end(), {"--set", "developerMode=1"});
    const CliResult result = work.run(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(work.exists("routes/qeltemp.csv"));

    // Both paths absolute, the simulator in its own folder.
    std::vector<std::string> expected = {c.started, work.file("routes/qeltemp.csv")};
    if (c.developerMode) expected.push_back("/d=52807346");
    expected.push_back("route found");
    expected.push_back(simulator.workingFolderLine());
    EXPECT_EQ(simulator.awaitRecord(), expected);
    // Nothing to swap with the simulator's own signals.
    EXPECT_FALSE(work.exists("sigswap.qel"));
}

INSTANTIATE_TEST_SUITE_P(
    Executables, CliStartLaunch,
    ::testing::Values(
        LaunchCase{"AllThree", {"vorn.exe", "vorndotnet.exe", "vornnet.exe"}, false, "vornnet.exe"},
        LaunchCase{"NetAndPlain", {"vorn.exe", "vornnet.exe"}, true, "vornnet.exe"},
        LaunchCase{"DotNetAndPlain", {"vorn.exe", "vorndotnet.exe"}, false, "vorndotnet.exe"},
        LaunchCase{"PlainOnly", {"vorn.exe"}, false, "vorn.exe"},
        LaunchCase{"PlainOnlyDeveloper", {"vorn.exe"}, true, "vorn.exe"}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return info.param.name; });

TEST(CliStart, AMissingSimulatorIsReportedWithTheCommandLine) {
    CliWorkFolder work;
    StandInSimulator simulator(work);
    work.write("qel10.cfg", configText(simulator.folder(), "VORN Default"));
    work.write("routes/small.csv", SmallRoute);
    const CliResult result =
        work.run({"start", "routes/small.csv", "--seed", "1", "--set", "developerMode=1"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: Could not start the simulator:\n" + simulator.folder() +
                              "/vorn.exe \"" + work.file("routes/qeltemp.csv") +
                              "\" /d=52807346\n");
    // The route was written all the same.
    EXPECT_TRUE(work.exists("routes/qeltemp.csv"));
}

// A working folder with a custom signal system and a simulator folder with its own bitmaps.
class CliStartSignals : public ::testing::Test {
  protected:
    CliStartSignals() : simulator(work) {
        simulator.install("vornnet.exe");
        work.write("qel10.cfg", configText(simulator.folder(), "VORN Default"));
        work.write("routes/small.csv", SmallRoute);
        work.write("Tower/sigsys.txt",
                   "Tower Signals\nA test system.\n#end#\n#speeds#\n.Comment Tower speeds,\n"
                   "#end#\n#signaldef#\xA7s\xA7"
                   "a\xA7p\xA7n\xA7p\xA7x\xA7p\xA7y\xA7"
                   "e#end#\n"
                   "#relaydef#\xA7r\xA7x\xA7"
                   "e#end#\n");
        // Swappable: a name that begins with signal or relay, in any letter case, with a file of
        // the same name in the simulator folder.
        work.write("Tower/Signal1.bmp", std::string("tower signal 1\0\xFF", 16));
        work.write("Tower/relay_a.bmp", "tower relay a");
        work.write("Tower/signal9.bmp", "tower signal 9, the simulator has none");
        work.write("Tower/other.bmp", "tower other");
        writeBytes(fs::path(simulator.folder()) / "Signal1.bmp",
                   std::string("simulator signal 1\r\n\0", 21));
        writeBytes(fs::path(simulator.folder()) / "relay_a.bmp", "simulator relay a");
        writeBytes(fs::path(simulator.folder()) / "other.bmp", "simulator other");
        systemBefore = folderContents(work.file("Tower"));
        simulatorBefore = folderContents(simulator.folder());
    }

    CliResult start(const std::string& signalSystem) {
        simulator.forgetRecord();
        return work.run({"start", "routes/small.csv", "--train", "DemoTrain", "--seed", "1",
                         "--set", "signalSystemName=" + signalSystem});
    }

    // The state after a swap: exactly the swappable pairs traded places.
    void expectSwapped() {
        std::map<std::string, std::string> system = systemBefore;
        std::map<std::string, std::string> simulatorFiles = simulatorBefore;
        for (const char* name : {"Signal1.bmp", "relay_a.bmp"})
            std::swap(system[name], simulatorFiles[name]);
        EXPECT_EQ(folderContents(work.file("Tower")), system);
        EXPECT_EQ(folderContents(simulator.folder()), simulatorFiles);
        // The record names the system's folder on its first line.
        EXPECT_EQ(work.read("sigswap.qel").substr(0, 6), "Tower\n");
        EXPECT_FALSE(work.exists("tempswap.bmp"));
    }

    void expectRestored() {
        EXPECT_EQ(folderContents(work.file("Tower")), systemBefore);
        EXPECT_EQ(folderContents(simulator.folder()), simulatorBefore);
        EXPECT_FALSE(work.exists("sigswap.qel"));
        EXPECT_FALSE(work.exists("tempswap.bmp"));
    }

    CliWorkFolder work;
    StandInSimulator simulator;
    std::map<std::string, std::string> systemBefore;
    std::map<std::string, std::string> simulatorBefore;
    const std::vector<std::string> started = {"vornnet.exe", work.file("routes/qeltemp.csv"),
                                              "route found", simulator.workingFolderLine()};
};

TEST_F(CliStartSignals, ACustomSystemIsSwappedInAndTheNextStartPutsTheBitmapsBack) {
    const CliResult first = start("Tower Signals");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(simulator.awaitRecord(), started);
    expectSwapped();
    // The route carries the system's signals and its speeds text.
    const std::string route = work.read("routes/qeltemp.csv");
    EXPECT_NE(route.find(".sig 2;;0.000000;-1.000000,"), std::string::npos) << route;
    EXPECT_NE(route.find(".Comment Tower speeds,"), std::string::npos) << route;

    // The next start with the simulator's own signals restores both folders byte for byte.
    const CliResult second = start("VORN Default");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(simulator.awaitRecord(), started);
    expectRestored();
}

TEST_F(CliStartSignals, ALeftOverSwapIsRestoredBeforeTheNextSwap) {
    ASSERT_EQ(start("Tower Signals").status, 0);
    EXPECT_EQ(simulator.awaitRecord(), started);
    // Swapping again without restoring first would put the simulator's bitmaps back.
    const CliResult again = start("Tower Signals");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(simulator.awaitRecord(), started);
    expectSwapped();

    const CliResult restore = work.run({"restore"});
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(restore.err, "");
    expectRestored();
    // Nothing left to restore: a second restore changes nothing.
    EXPECT_EQ(work.run({"restore"}).status, 0);
    expectRestored();
}

TEST_F(CliStartSignals, ProcessAndChartNeverTouchTheBitmaps) {
    for (const char* command : {"process", "chart"}) {
        const CliResult result = work.run({command, "routes/small.csv", "--seed", "1", "--set",
                                           "signalSystemName=Tower Signals"});
        EXPECT_EQ(result.status, 0) << command << ": " << result.err;
        expectRestored();
    }
    EXPECT_TRUE(simulator.staysQuiet());
}

TEST_F(CliStartSignals, ARecordWhoseFolderIsGoneStaysAndIsReported) {
    work.write("sigswap.qel", "Vanished");
    const CliResult result = work.run({"restore"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "Error: Could not restore default signals.\r\nSwapped signal system seems to have "
              "been removed:\nVanished\n");
    EXPECT_EQ(work.read("sigswap.qel"), "Vanished");
    EXPECT_EQ(folderContents(work.file("Tower")), systemBefore);
    EXPECT_EQ(folderContents(simulator.folder()), simulatorBefore);
}

TEST(CliStartDemo, TheDemoSetupEngagesItsSignalSystemAndStartsTheSimulator) {
    CliWorkFolder work;
    work.copyIn(ZENDRIK_EXAMPLES "/work", "demo/work");
    work.copyIn(ZENDRIK_EXAMPLES "/routes", "demo/routes");
    work.copyIn(ZENDRIK_EXAMPLES "/trains", "demo/trains");
    StandInSimulator simulator(work);
    simulator.install("vornnet.exe");
    const fs::path simulatorFolder(simulator.folder());
    writeBytes(simulatorFolder / "signal1.bmp", "the simulator's own signal1");
    writeBytes(simulatorFolder / "relay1.bmp", "the simulator's own relay1");

    // The demo's configuration with the simulator folder pointed at the stand-in and the demo
    // signal system chosen; the rest of the file is the demo's.
    std::string config = work.read("demo/work/qel10.cfg");
    const std::size_t firstLineEnd = config.find('\n');
    const std::size_t lastLineEnd = config.rfind('\n');
    ASSERT_NE(firstLineEnd, std::string::npos);
    config = simulator.folder() + config.substr(firstLineEnd, lastLineEnd + 1 - firstLineEnd) +
             "Demo Signals";
    work.write("demo/work/qel10.cfg", config);

    const auto demoSystem = folderContents(work.file("demo/work/DemoSignals"));
    const auto simulatorOwn = folderContents(simulatorFolder);

    simulator.forgetRecord();
    const CliResult first = work.run(
        {"start", "../routes/demo-line.csv", "--train", "DemoTrain", "--seed", "1"}, "demo/work");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    // The route given relative to the working folder reaches the simulator as an absolute path.
    const std::vector<std::string> started = {"vornnet.exe",
                                              work.file("demo/work/../routes/qeltemp.csv"),
                                              "route found", simulator.workingFolderLine()};
    EXPECT_EQ(simulator.awaitRecord(), started);
    EXPECT_EQ(work.read("demo/work/sigswap.qel").substr(0, 12), "DemoSignals\n");
    EXPECT_EQ(readBytes(simulatorFolder / "signal1.bmp"), demoSystem.at("signal1.bmp"));
    EXPECT_EQ(readBytes(simulatorFolder / "relay1.bmp"), demoSystem.at("relay1.bmp"));
    EXPECT_EQ(work.read("demo/work/DemoSignals/signal1.bmp"), simulatorOwn.at("signal1.bmp"));
    EXPECT_EQ(work.read("demo/work/DemoSignals/relay1.bmp"), simulatorOwn.at("relay1.bmp"));
    const std::string route = work.read("demo/routes/qeltemp.csv");
    EXPECT_NE(route.find(".folder DemoTrain,"), std::string::npos);
    EXPECT_NE(route.find(".Comment Demo Signals speeds,"), std::string::npos) << route;

    // The next start, with the simulator's own signals, puts the bitmaps back.
    simulator.forgetRecord();
    const CliResult second = work.run({"start", "../routes/demo-line.csv", "--train", "DemoTrain",
                                       "--seed", "1", "--set", "signalSystemName=VORN Default"},
                                      "demo/work");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(simulator.awaitRecord(), started);
    EXPECT_FALSE(work.exists("demo/work/sigswap.qel"));
    EXPECT_EQ(folderContents(work.file("demo/work/DemoSignals")), demoSystem);
    EXPECT_EQ(folderContents(simulatorFolder), simulatorOwn);
}

// A Windows simulator on a Linux machine: the executable cannot run by itself and is started
// through a runtime, named by --launcher or ZENDRIK_LAUNCHER or found on the PATH. The PATH of
// every run is a folder of stand-in runtimes alone, so no real runtime of the machine is seen.
class CliStartRuntime : public ::testing::Test {
  protected:
    CliStartRuntime()
        : simulator(work),
          runtimes(fs::path(work.path()).parent_path() / "runtimes"),
          route(work.file("routes/qeltemp.csv")) {
        fs::create_directories(runtimes);
        work.write("qel10.cfg", configText(simulator.folder(), "VORN Default"));
        work.write("routes/small.csv", SmallRoute);
        work.setEnvironment("PATH", runtimes.string());
    }

    CliResult start(std::vector<std::string> extra = {}) {
        simulator.forgetRecord();
        std::vector<std::string> arguments = {"start", "routes/small.csv", "--seed", "1"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return work.run(arguments);
    }

    std::string executable(const std::string& name) const {
        return (fs::path(simulator.folder()) / name).string();
    }

    // What a stand-in runtime records: its name, the words after it, the executable and the
    // route, both absolute, and the simulator's folder as its working folder.
    std::vector<std::string> runtimeRecord(const std::string& runtime,
                                           const std::vector<std::string>& words,
                                           const std::string& executableName) const {
        std::vector<std::string> record = {runtime};
        record.insert(record.end(), words.begin(), words.end());
        record.insert(record.end(), {executable(executableName), route, "route found",
                                     simulator.workingFolderLine()});
        return record;
    }

    CliWorkFolder work;
    StandInSimulator simulator;
    fs::path runtimes;
    std::string route;
};

TEST_F(CliStartRuntime, TheLauncherOptionStartsTheExecutableWithItsWords) {
    simulator.installWindowsProgram("vornnet.exe");
    simulator.installRuntime(runtimes / "mono");
    // A launcher named by a path may hold blanks in double quotes; a bare name is found on the
    // PATH.
    const fs::path spaced = fs::path(work.path()).parent_path() / "my tools" / "wine";
    fs::create_directories(spaced.parent_path());
    simulator.installRuntime(spaced);
    struct Case {
        std::string launcher;
        std::vector<std::string> record;
    };
    const Case cases[] = {
        {"mono", runtimeRecord("mono", {}, "vornnet.exe")},
        {"  mono  --debug \"a b\" ", runtimeRecord("mono", {"--debug", "a b"}, "vornnet.exe")},
        {"\"" + spaced.string() + "\" --bottle=vorn",
         runtimeRecord("wine", {"--bottle=vorn"}, "vornnet.exe")},
    };
    for (const Case& c : cases) {
        const CliResult result = start({"--launcher", c.launcher});
        EXPECT_EQ(result.status, 0) << c.launcher << ": " << result.err;
        EXPECT_EQ(result.err, "") << c.launcher;
        EXPECT_EQ(simulator.awaitRecord(), c.record) << c.launcher;
    }
}

TEST_F(CliStartRuntime, TheEnvironmentNamesTheLauncherUnlessTheOptionDoes) {
    simulator.install("vornnet.exe");
    simulator.installRuntime(runtimes / "mono");
    work.setEnvironment("ZENDRIK_LAUNCHER", "mono --gc=sgen");
    CliResult result = start();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(simulator.awaitRecord(), runtimeRecord("mono", {"--gc=sgen"}, "vornnet.exe"));

    // An empty --launcher starts the executable directly, whatever the environment says.
    result = start({"--launcher", ""});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(simulator.awaitRecord(),
              (std::vector<std::string>{"vornnet.exe", route, "route found",
                                        simulator.workingFolderLine()}));
}

TEST_F(CliStartRuntime, WithoutALauncherAWindowsExecutableGoesToARuntimeOnThePath) {
    simulator.installRuntime(runtimes / "mono");
    simulator.installRuntime(runtimes / "wine");
    struct Case {
        const char* name;
        bool executable;
        const char* runtime;
    };
    // The .NET builds prefer the .NET runtime; vorn.exe needs the compatibility layer. A file
    // without the execute mark is told by its first bytes.
    const Case cases[] = {{"vornnet.exe", true, "mono"},
                          {"vorndotnet.exe", false, "mono"},
                          {"vorn.exe", true, "wine"}};
    for (const Case& c : cases) {
        for (const char* name : {"vornnet.exe", "vorndotnet.exe", "vorn.exe"})
            fs::remove(executable(name));
        simulator.installWindowsProgram(c.name, c.executable);
        const CliResult result = start();
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
        const std::string runtimePath = (runtimes / c.runtime).string();
        EXPECT_EQ(result.err, std::string("Started the simulator with ") + c.runtime + " (" +
                                  runtimePath + "), as it is not a native program.\n");
        EXPECT_EQ(simulator.awaitRecord(), runtimeRecord(c.runtime, {}, c.name)) << c.name;
    }

    // Without mono the .NET build goes to wine.
    fs::remove(runtimes / "mono");
    simulator.installWindowsProgram("vornnet.exe");
    EXPECT_EQ(start().status, 0);
    EXPECT_EQ(simulator.awaitRecord(), runtimeRecord("wine", {}, "vornnet.exe"));
}

TEST_F(CliStartRuntime, NoRuntimeFoundSaysWhatToSet) {
    simulator.installWindowsProgram("vornnet.exe");
    const CliResult result = start({"--set", "developerMode=1"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "Error: Could not start the simulator:\n" + executable("vornnet.exe") + " \"" +
                  route +
                  "\" /d=52807346\nIt is not a native program, and no runtime for it was found on "
                  "the PATH (mono, wine).\nSet the simulator launcher with --launcher \"CMD "
                  "[ARGS]\" or the environment variable ZENDRIK_LAUNCHER, for example: mono\n");
    EXPECT_TRUE(simulator.staysQuiet());
}

TEST_F(CliStartRuntime, ALauncherThatCannotBeUsedIsReported) {
    simulator.installWindowsProgram("vornnet.exe");
    struct Case {
        std::string launcher;
        std::string err;
    };
    const Case cases[] = {
        {"mono",
         "Error: Could not find the simulator launcher on the PATH:\nmono\nSet the "
         "simulator launcher with --launcher \"CMD [ARGS]\" or the environment variable "
         "ZENDRIK_LAUNCHER, for example: mono\n"},
        {"\"/opt/my mono",
         "Error: The simulator launcher has a double quote that is not "
         "closed:\n\"/opt/my mono\n"},
        {"\"/opt/no such/mono\" -v",
         "Error: Could not start the simulator:\n\"/opt/no such/mono\" -v " +
             executable("vornnet.exe") + " \"" + route + "\"\n"},
    };
    for (const Case& c : cases) {
        const CliResult result = start({"--launcher", c.launcher});
        EXPECT_EQ(result.status, 1) << c.launcher;
        EXPECT_EQ(result.err, c.err) << c.launcher;
    }
    EXPECT_TRUE(simulator.staysQuiet());
}

}  // namespace
}  // namespace zendrik

#endif
