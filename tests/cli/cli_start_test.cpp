// zendrik-cli start with a stand-in simulator: a small program of the test suite installed under
// the executable names the launch tries, and under the names of the runtimes that may start them,
// each copy recording its name, arguments and working folder. The start is detached, so a
// stand-in may run after zendrik-cli returned; the tests wait for its record with a bounded poll.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_harness.h"
#include "platform/files.h"
#include "support/utf8_path.h"

namespace zendrik {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::CliWorkFolder;
using testing::utf8Path;
using testing::utf8Text;

// What the system adds to a program's name when it looks for it on the PATH.
#ifdef _WIN32
const std::string ProgramSuffix = ".exe";
#else
const std::string ProgramSuffix;
#endif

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
            contents[utf8Text(entry.path().filename())] = readBytes(entry.path());
    return contents;
}

// A simulator folder beside the working folder, holding stand-in executables. A started
// stand-in writes its own name, then each argument, then "route found" when an argument ending in
// ".csv" names an existing file (seen from the stand-in's working folder), then "in" and its
// working folder, one per line, into the record this class names to it through the environment
// of the runs; the record appears whole (written aside, then renamed).
class StandInSimulator {
  public:
    explicit StandInSimulator(CliWorkFolder& work)
        : folder_(utf8Path(work.path()).parent_path() / "simulator"),
          record_(utf8Path(work.path()).parent_path() / "simulator-record.txt") {
        fs::create_directories(folder_);
        work.setEnvironment("ZENDRIK_STAND_IN_RECORD", utf8Text(record_));
    }

    std::string folder() const { return utf8Text(folder_); }
    // The folder as the stand-in's working folder shows it: links resolved on POSIX; on Windows
    // the folder as it was given.
    std::string workingFolderLine() const {
#ifdef _WIN32
        return "in " + folder();
#else
        return "in " + utf8Text(fs::canonical(folder_));
#endif
    }

    void install(const std::string& name) const {
        installProgram(folder_ / name);
    }

    // A stand-in runtime: the same record, the executable among its arguments.
    void installRuntime(const fs::path& path) const {
        installProgram(path);
    }

    // A Windows executable as a Linux system sees it: marked executable or not, it cannot run.
    void installWindowsProgram(const std::string& name, bool executable = true) const {
        const fs::path file = folder_ / name;
        writeBytes(file, std::string("MZ\x90\0\3\0\0\0\4\0", 10));
        const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read;
        const fs::perms runnable =
            fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        fs::permissions(file, executable ? readable | runnable : readable);
    }

    void forgetRecord() const {
        fs::remove(record_);
    }

    // The lines of the record, or nothing when no stand-in ran within the time allowed. A record
    // is never empty: one that reads empty could not be opened yet (seen once under wine, the
    // record there but read as nothing) and is read again.
    std::vector<std::string> awaitRecord() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string text;
        while ((text = readBytes(record_)).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // True when no stand-in has written a record within a short wait.
    bool staysQuiet() const {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return !fs::exists(record_);
    }

  private:
    static void installProgram(const fs::path& path) {
        fs::copy_file(utf8Path(ZENDRIK_STAND_IN_PATH), path, fs::copy_options::overwrite_existing);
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
                              PathSeparator + "vorn.exe \"" + work.file("routes/qeltemp.csv") +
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
        writeBytes(utf8Path(simulator.folder()) / "Signal1.bmp",
                   std::string("simulator signal 1\r\n\0", 21));
        writeBytes(utf8Path(simulator.folder()) / "relay_a.bmp", "simulator relay a");
        writeBytes(utf8Path(simulator.folder()) / "other.bmp", "simulator other");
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
    const fs::path simulatorFolder = utf8Path(simulator.folder());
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
          runtimes(utf8Path(work.path()).parent_path() / "runtimes"),
          route(work.file("routes/qeltemp.csv")) {
        fs::create_directories(runtimes);
        work.write("qel10.cfg", configText(simulator.folder(), "VORN Default"));
        work.write("routes/small.csv", SmallRoute);
        work.setEnvironment("PATH", utf8Text(runtimes));
    }

    CliResult start(std::vector<std::string> extra = {}) {
        simulator.forgetRecord();
        std::vector<std::string> arguments = {"start", "routes/small.csv", "--seed", "1"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return work.run(arguments);
    }

    std::string executable(const std::string& name) const {
        return utf8Text(utf8Path(simulator.folder()) / name);
    }

    // A stand-in runtime of the name in the folder, as the PATH search finds it.
    void installRuntime(const fs::path& folder, const std::string& runtime) const {
        simulator.installRuntime(folder / (runtime + ProgramSuffix));
    }

    // What a stand-in runtime records: its name, the words after it, the executable and the
    // route, both absolute, and the simulator's folder as its working folder.
    std::vector<std::string> runtimeRecord(const std::string& runtime,
                                           const std::vector<std::string>& words,
                                           const std::string& executableName) const {
        std::vector<std::string> record = {runtime + ProgramSuffix};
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
    installRuntime(runtimes, "mono");
    // A launcher named by a path may hold blanks in double quotes; a bare name is found on the
    // PATH.
    const fs::path spaced = utf8Path(work.path()).parent_path() / "my tools";
    fs::create_directories(spaced);
    installRuntime(spaced, "wine");
    struct Case {
        std::string launcher;
        std::vector<std::string> record;
    };
    const Case cases[] = {
        {"mono", runtimeRecord("mono", {}, "vornnet.exe")},
        {"  mono  --debug \"a b\" ", runtimeRecord("mono", {"--debug", "a b"}, "vornnet.exe")},
        {"\"" + utf8Text(spaced / ("wine" + ProgramSuffix)) + "\" --bottle=vorn",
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
    installRuntime(runtimes, "mono");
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
#ifdef _WIN32
    GTEST_SKIP() << "Windows starts its own executables: there is no runtime to fall back on.";
#endif
    installRuntime(runtimes, "mono");
    installRuntime(runtimes, "wine");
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
        const std::string runtimePath = utf8Text(runtimes / c.runtime);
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
#ifdef _WIN32
    GTEST_SKIP() << "Windows starts its own executables: there is no runtime to look for.";
#endif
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
    // An absolute path with a blank that names nothing.
    const std::string absent =
        utf8Text(utf8Path(work.path()).parent_path() / "no such" / ("mono" + ProgramSuffix));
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
        {"\"" + absent + "\" -v", "Error: Could not start the simulator:\n\"" + absent + "\" -v " +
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
