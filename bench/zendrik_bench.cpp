// zendrik_bench: the speed and the memory of every pipeline stage on generated routes of 1, 8
// and 64 MiB (256 with --sizes=64,256) in both dialects and as a template, next to a plain byte
// scan of the same file and the floor of a whole run: reading the route and writing files of
// the sizes of its outputs the way the program writes them.
//
//   zendrik_bench [--sizes=1,8,64] [--data=FOLDER] [--no-peak] [Google Benchmark flags]
//
// Each stage is timed on its own input, prepared outside the timing: the include and macro stage
// on the loaded file, the template stage on its output, the reading walk on the expanded text,
// the track layout pass on the raw listing, the randomizer (every option on, a custom signal
// system) and the tech chart on qel.tmp. readRoute and zendrik-cli process are timed whole. All
// rates are route-file MiB per second, so that the stages of one route compare directly. Peak
// memory is measured in a fresh process per stage (the high-water mark of its resident set while
// the stage runs, inputs included); for zendrik-cli it is the child's own peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/tech_chart.h"
#include "foundation/text_buffer.h"
#include "listing/command_listing.h"
#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "platform/text_file.h"
#include "preprocessor/command_table.h"
#include "preprocessor/include_macro_stage.h"
#include "preprocessor/template_stage.h"
#include "randomizer/randomizer.h"
#include "reader/route_reader.h"
#include "reader/track_layout.h"
#include "route_generator.h"
#include "shell/app_context.h"
#include "signals/signal_catalogue.h"

namespace zendrik::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t RouteSeed = 20261221;
constexpr std::uint32_t RunSeed = 1;
constexpr double MiB = 1024.0 * 1024.0;
constexpr const char* TrainName = "BenchTrain";
constexpr const char* OutputName = "qeltemp.csv";

// Targets on one core.
constexpr double ReadingTargetMiBs = 150.0;
constexpr double CliTargetMiBs = 100.0;
constexpr double LinearityLimit = 9.0;       // time(64 MiB) / time(8 MiB)
constexpr double LargeLinearityLimit = 4.2;  // time(256 MiB) / time(64 MiB)
constexpr double CliFloorLimit = 6.0;        // zendrik-cli process time / the floor's time
// A template is read whole only while its expanded text stays within MaxExpandedTextLength; a
// benchmark template of that size or more is made this much smaller, so that its run does the
// whole work rather than stopping at the bound.
constexpr std::size_t TemplateBoundMargin = std::size_t{1} << 20;
// The outputs of a whole run against the route's size, for the floor when no run has left its
// files yet: the listing is about as long as the route, the temporary route about 1.6 times.
constexpr double ListingPerRouteByte = 1.0;
constexpr double OutputPerRouteByte = 1.6;
constexpr double MemoryFactor = 2.5;  // peak <= factor x route size + MemoryAllowanceMiB
constexpr double MemoryAllowanceMiB = 50.0;

enum class Stage {
    Scan,
    Floor,
    IncludeMacro,
    Template,
    Walk,
    Layout,
    ReadRoute,
    Randomizer,
    Chart,
    Cli
};

struct StageInfo {
    Stage stage;
    const char* name;
    const char* title;
};

constexpr StageInfo Stages[] = {
    {Stage::Scan, "scan", "byte scan"},
    {Stage::Floor, "floor", "read route, write outputs (floor)"},
    {Stage::IncludeMacro, "include", "include and macro stage"},
    {Stage::Template, "template", "template stage"},
    {Stage::Walk, "walk", "reading walk (matcher)"},
    {Stage::Layout, "layout", "track layout pass"},
    {Stage::ReadRoute, "readroute", "readRoute, whole"},
    {Stage::Randomizer, "randomizer", "randomizer, every option"},
    {Stage::Chart, "chart", "tech chart"},
    {Stage::Cli, "cli", "zendrik-cli process, whole"},
};

const StageInfo& stageInfo(Stage stage) {
    for (const StageInfo& info : Stages)
        if (info.stage == stage) return info;
    return Stages[0];
}

std::optional<Stage> stageNamed(std::string_view name) {
    for (const StageInfo& info : Stages)
        if (name == info.name) return info.stage;
    return std::nullopt;
}

constexpr RouteDialect Dialects[] = {RouteDialect::Csv, RouteDialect::Rw, RouteDialect::Kvt};

std::optional<RouteDialect> dialectNamed(std::string_view name) {
    for (RouteDialect dialect : Dialects)
        if (name == dialectExtension(dialect)) return dialect;
    return std::nullopt;
}

RouteKind routeKindOf(RouteDialect dialect) {
    switch (dialect) {
        case RouteDialect::Rw:
            return RouteKind::Rw;
        case RouteDialect::Kvt:
            return RouteKind::Kvt;
        case RouteDialect::Csv:
            break;
    }
    return RouteKind::Csv;
}

// One generated route in a folder of its own, which is also the working directory of its runs.
struct BenchCase {
    RouteDialect dialect;
    int mib = 0;
    std::string folder;
    std::string routeName;
    std::string routePath;
    double routeMiB = 0;

    std::string label() const {
        return std::string(dialectExtension(dialect)) + "/" + std::to_string(mib) + "MiB";
    }
};

BenchCase makeCase(const std::string& dataFolder, RouteDialect dialect, int mib) {
    BenchCase c;
    c.dialect = dialect;
    c.mib = mib;
    c.folder =
        joinPath(dataFolder, std::to_string(mib) + "MiB-" + std::string(dialectExtension(dialect)));
    c.routeName = "route." + std::string(dialectExtension(dialect));
    c.routePath = joinPath(c.folder, c.routeName);
    return c;
}

// Writes the route, its include file and the signal system unless the route is already there
// (the text depends only on the dialect, the size and the seed).
void generateCase(BenchCase& c) {
    fs::create_directories(fs::path(c.folder) / BenchSignalSystemName);
    std::error_code error;
    if (!fs::exists(c.routePath, error)) {
        std::size_t size = static_cast<std::size_t>(c.mib) * 1024 * 1024;
        if (c.dialect == RouteDialect::Kvt)
            size = std::min(size, MaxExpandedTextLength - TemplateBoundMargin);
        const std::string route = generateRoute(c.dialect, size, RouteSeed);
        if (!writeWholeFile(c.routePath, route)) std::abort();
    }
    if (!writeWholeFile(joinPath(c.folder, IncludeFileName), generateIncludeFile(c.dialect)))
        std::abort();
    if (!writeWholeFile(joinPath(joinPath(c.folder, BenchSignalSystemName), SignalSystemFileName),
                        benchSignalSystemText()))
        std::abort();
    c.routeMiB = static_cast<double>(fs::file_size(c.routePath)) / MiB;
}

// Every option of the Starting options dialog on, with the benchmark's signal system.
void setEveryOption(StartOptions& options) {
    options.randomizeTrackQuality = 1;
    options.randomizeStationWait = 1;
    options.randomizeStationJam = 1;
    options.randomizeStarterAspect = 1;
    options.tiltingTrain = 1;
    options.signallingEffect = StrongEffect;
    options.adhesionMode = RandomAdhesion;
    options.alternativePathMode = RelocateStaticTrains;
    options.timetableMode = RandomTimetable;
    options.pathChancePercent = 100;
    options.signalDistances = 1;
    options.easeStrictness = 1;
    options.customTime = 8 * 3600;
    options.signalSystemName = BenchSignalSystemName;
    options.customSignalSystem = true;
}

const std::vector<std::string> EveryOptionArguments = {
    "--set", "randomizeTrackQuality=1", "--set", "randomizeStationWait=1",
    "--set", "randomizeStationJam=1",   "--set", "randomizeStarterAspect=1",
    "--set", "tiltingTrain=1",          "--set", "signallingEffect=656",
    "--set", "adhesionMode=654",        "--set", "alternativePathMode=702",
    "--set", "timetableMode=712",       "--set", "pathChancePercent=100",
    "--set", "signalDistances=1",       "--set", "easeStrictness=1",
    "--set", "signalSystemName=Bench"};

// A progress bar that only counts what it is sent, as cheap as a real one is not.
class CountingProgress : public ProgressSink {
  public:
    void setRange(int, int) override {}
    void setPosition(int) override { ++updates; }
    long updates = 0;
};

// A context working in the case's folder with every option on and the signal system loaded.
struct BenchContext {
    explicit BenchContext(const BenchCase& c) : context(ui, c.folder) {
        Settings& settings = context.settings;
        settings.config = {c.folder, c.folder, c.folder, ""};
        settings.shell.browseFolder = c.folder;
        settings.shell.selectedRouteFile = c.routeName;
        settings.shell.routeKind = routeKindOf(c.dialect);
        settings.shell.selectedTrain = TrainName;
        settings.shell.outputCsvPath = joinPath(c.folder, OutputName);
        setEveryOption(settings.options);
        if (findSignalSystemFolder(c.folder, settings.options.signalSystemName,
                                   context.signalSystem))
            (void)loadSignalSystem(c.folder, context.signalSystem);
        context.random.seed(RunSeed);
    }
    // The stages' inputs, as the run sequence builds them from the context.
    TemplateEnvironment env() { return templateEnvironment(context); }
    RouteReading reading(const std::string& routePath) {
        return {routePath, context.settings.shell.routeKind,
                context.settings.options.showRouteErrors != 0, context.workPath(ListingFileName)};
    }
    bool readRoute(const std::string& routePath, ProgressSink* sink) {
        TemplateEnvironment templates = env();
        return zendrik::readRoute(templates, reading(routePath), sink);
    }
    bool randomize(ProgressSink* sink) {
        TemplateEnvironment templates = env();
        return randomizeRoute({context.settings.options, context.signalSystem, templates},
                              context.workPath(ListingFileName),
                              context.settings.shell.outputCsvPath, sink);
    }
    bool chart(ProgressSink* sink) {
        return writeTechChart(context.workPath(ListingFileName), context.workPath(ChartFileName),
                              context.ui, sink);
    }

    RecordingUserInterface ui;
    AppContext context;
    CountingProgress progress;
};

// What a stage reads, made ready outside the timing.
struct StageInput {
    TextBuffer text;  // route text at the stage's entry, or the raw listing
    // The floor: as many bytes as each of the two files a whole run writes.
    std::string listingBytes;
    std::string outputBytes;
};

// The size of a file a run left, or the route's size times the factor when there is none.
std::size_t outputSizeOr(const std::string& path, const BenchCase& c, double perRouteByte) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (!error && size > 0) return static_cast<std::size_t>(size);
    return static_cast<std::size_t>(c.routeMiB * MiB * perRouteByte);
}

// Bytes of the route, repeated up to the size.
std::string routeBytes(const std::string& route, std::size_t size) {
    std::string bytes;
    bytes.reserve(size);
    while (!route.empty() && bytes.size() < size)
        bytes.append(route, 0, std::min(route.size(), size - bytes.size()));
    return bytes;
}

// The least a whole run must do: read the route and write, as it writes its files (beside the
// target, flushed, renamed over it), as many bytes as its listing and temporary route hold.
bool readAndWrite(const BenchCase& c, const StageInput& input) {
    std::string route;
    if (!readWholeFile(c.routePath, route) || route.empty()) return false;
    const auto write = [&](const char* name, const std::string& bytes) {
        const std::string path = joinPath(c.folder, name);
        const bool written = writeWholeFile(path, bytes);
        deleteFile(path);
        return written;
    };
    return write("floor-listing.tmp", input.listingBytes) &&
           write("floor-output.tmp", input.outputBytes);
}

bool stageUsesCase(Stage stage, RouteDialect dialect) {
    return stage != Stage::Template || dialect == RouteDialect::Kvt;
}

std::size_t countLineFeeds(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) return 0;
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The route text as the walk sees it: loaded, through the include and macro stage and, for
// templates, the template stage.
TextBuffer expandedRoute(BenchContext& bench, const BenchCase& c, bool throughTemplate) {
    TextBuffer text = loadTextFile(c.routePath);
    TemplateEnvironment env = bench.env();
    (void)expandIncludesAndMacros(env, text, nullptr);
    if (throughTemplate && c.dialect == RouteDialect::Kvt) runTemplateStage(env, text, nullptr);
    return text;
}

StageInput prepareInput(Stage stage, BenchContext& bench, const BenchCase& c) {
    StageInput input;
    switch (stage) {
        case Stage::IncludeMacro:
            input.text = loadTextFile(c.routePath);
            break;
        case Stage::Template:
            input.text = expandedRoute(bench, c, false);
            break;
        case Stage::Walk:
            input.text = expandedRoute(bench, c, true);
            input.text.setReading(true);
            break;
        case Stage::Layout: {
            TextBuffer text = expandedRoute(bench, c, true);
            text.setReading(true);
            input.text = listRouteCommands(text, routeKindOf(c.dialect), nullptr);
            break;
        }
        case Stage::Randomizer:
        case Stage::Chart:
            (void)bench.readRoute(c.routePath, nullptr);
            break;
        case Stage::Floor: {
            std::string route;
            if (!readWholeFile(c.routePath, route)) break;
            input.listingBytes = routeBytes(
                route, outputSizeOr(joinPath(c.folder, ListingFileName), c, ListingPerRouteByte));
            input.outputBytes = routeBytes(
                route, outputSizeOr(joinPath(c.folder, OutputName), c, OutputPerRouteByte));
            break;
        }
        default:
            break;
    }
    bench.context.random.seed(RunSeed);
    return input;
}

struct ChildResult {
    bool ok = false;
    long peakKiB = 0;
};

// Runs zendrik-cli process on the case's route in its folder; the child's peak resident set.
ChildResult runCli(const BenchCase& c) {
    ChildResult result;
#ifdef ZENDRIK_CLI_PATH
    std::vector<std::string> arguments = {
        ZENDRIK_CLI_PATH, "process", c.routeName, "--seed",  std::to_string(RunSeed),
        "--train",        TrainName, "--out",     OutputName};
    arguments.insert(arguments.end(), EveryOptionArguments.begin(), EveryOptionArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(c.folder.c_str()) != 0) _exit(127);
        std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0) return result;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return result;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakKiB = usage.ru_maxrss;
#else
    (void)c;
#endif
    return result;
}

// Runs one stage once; false when it reported failure.
bool runStage(Stage stage, BenchContext& bench, const BenchCase& c, StageInput& input) {
    TemplateEnvironment env = bench.env();
    switch (stage) {
        case Stage::Scan:
            return countLineFeeds(c.routePath) > 0;
        case Stage::Floor:
            return readAndWrite(c, input);
        case Stage::IncludeMacro:
            return expandIncludesAndMacros(env, input.text, &bench.progress);
        case Stage::Template:
            runTemplateStage(env, input.text, &bench.progress);
            return true;
        case Stage::Walk: {
            TextBuffer listing =
                listRouteCommands(input.text, routeKindOf(c.dialect), &bench.progress);
            return listing.getLength() > 0;
        }
        case Stage::Layout:
            analyseTrackLayout(input.text, bench.context.settings.options.showRouteErrors != 0,
                               bench.ui, &bench.progress);
            return input.text.getLength() > 0;
        case Stage::ReadRoute:
            return bench.readRoute(c.routePath, &bench.progress);
        case Stage::Randomizer:
            return bench.randomize(&bench.progress);
        case Stage::Chart:
            return bench.chart(&bench.progress);
        case Stage::Cli:
            return runCli(c).ok;
    }
    return false;
}

// Stage inputs that the stage consumes are rebuilt before every timed run.
bool stageConsumesInput(Stage stage) {
    return stage == Stage::IncludeMacro || stage == Stage::Template || stage == Stage::Walk ||
           stage == Stage::Layout;
}

std::string benchmarkName(Stage stage, const BenchCase& c) {
    return std::string(stageInfo(stage).name) + "/" + c.label();
}

void timeStage(benchmark::State& state, Stage stage, const BenchCase& c) {
    BenchContext bench(c);
    StageInput prepared = prepareInput(stage, bench, c);
    StageInput input;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (stageConsumesInput(stage)) input.text = prepared.text;
        bench.context.random.seed(RunSeed);
        state.ResumeTiming();
        ok = runStage(stage, bench, c, input) && ok;
    }
    if (!ok) state.SkipWithError("the stage reported a failure");
    if (!bench.ui.messages.empty())
        std::fprintf(stderr, "note: %s showed %zu messages, the first: %s\n",
                     benchmarkName(stage, c).c_str(), bench.ui.messages.size(),
                     bench.ui.messages.front().text.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(c.routeMiB * MiB));
    state.counters["route_MiB"] = c.routeMiB;
}

// Peak memory of one stage, measured in this process started afresh (--peak): the resident
// high-water mark is reset after the input is ready, so the figure is the stage's own peak with
// its input held.
long readHighWaterKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

int measurePeak(Stage stage, const BenchCase& c) {
    if (stage == Stage::Cli) {
        const ChildResult result = runCli(c);
        std::printf("%ld\n", result.ok ? result.peakKiB : -1L);
        return result.ok ? 0 : 1;
    }
    BenchContext bench(c);
    StageInput input = prepareInput(stage, bench, c);
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const bool ok = runStage(stage, bench, c, input);
    std::printf("%ld\n", ok ? readHighWaterKiB() : -1L);
    return ok ? 0 : 1;
}

long peakOfStage(const std::string& self, const std::string& dataFolder, Stage stage,
                 const BenchCase& c) {
    const std::string command = "'" + self + "' --peak " + stageInfo(stage).name + " " +
                                std::string(dialectExtension(c.dialect)) + " " +
                                std::to_string(c.mib) + " '" + dataFolder + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    long kib = -1;
    if (std::fscanf(pipe, "%ld", &kib) != 1) kib = -1;
    pclose(pipe);
    return kib;
}

// Keeps every run for the summary, and prints as the console reporter does.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    // With repetitions the repeated runs come first and their aggregates after them: the median
    // stands for the benchmark, and the mean, deviation and variation (which are no times of a
    // run) are left out.
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            if (run.error_occurred || run.iterations <= 0) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            secondsPerRun[run.run_name.function_name] =
                run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(reports);
    }
    std::map<std::string, double> secondsPerRun;
};

std::vector<int> parseSizes(std::string_view text) {
    std::vector<int> sizes;
    std::stringstream stream{std::string(text)};
    std::string piece;
    while (std::getline(stream, piece, ','))
        if (const int mib = std::atoi(piece.c_str()); mib > 0) sizes.push_back(mib);
    return sizes;
}

const char* verdict(bool met) {
    return met ? "met" : "NOT MET";
}

void printSummary(const SummaryReporter& reporter, const std::vector<BenchCase>& cases,
                  const std::map<std::string, long>& peaks, bool withPeaks) {
    std::printf("\nSummary (route MiB per second on one core; peak = resident high-water mark)\n");
    std::printf("%-34s %-10s %10s %10s %10s %10s\n", "stage", "route", "seconds", "MiB/s",
                "x floor", "peak MiB");
    auto seconds = [&](Stage stage, const BenchCase& c) -> double {
        const auto it = reporter.secondsPerRun.find(benchmarkName(stage, c));
        return it == reporter.secondsPerRun.end() ? -1 : it->second;
    };
    for (const BenchCase& c : cases) {
        // The floor of a whole run, or the byte scan where it was not measured.
        double floor = seconds(Stage::Floor, c);
        if (floor <= 0) floor = seconds(Stage::Scan, c);
        for (const StageInfo& info : Stages) {
            if (!stageUsesCase(info.stage, c.dialect)) continue;
            const double s = seconds(info.stage, c);
            if (s < 0) continue;
            const auto peak = peaks.find(benchmarkName(info.stage, c));
            std::printf("%-34s %-10s %10.4f %10.1f %10.1f %10s\n", info.title, c.label().c_str(), s,
                        c.routeMiB / s, floor > 0 ? s / floor : 0.0,
                        peak == peaks.end() ? "-" : std::to_string(peak->second / 1024).c_str());
        }
    }

    std::printf("\nTargets\n");
    for (const BenchCase& c : cases) {
        const double read = seconds(Stage::ReadRoute, c);
        if (read > 0)
            std::printf("  readRoute %-10s %8.1f MiB/s  (>= %.0f): %s\n", c.label().c_str(),
                        c.routeMiB / read, ReadingTargetMiBs,
                        verdict(c.routeMiB / read >= ReadingTargetMiBs));
        const double cli = seconds(Stage::Cli, c);
        if (cli > 0)
            std::printf("  zendrik-cli process %-10s %8.1f MiB/s  (>= %.0f): %s\n",
                        c.label().c_str(), c.routeMiB / cli, CliTargetMiBs,
                        verdict(c.routeMiB / cli >= CliTargetMiBs));
        const double floor = seconds(Stage::Floor, c);
        if (cli > 0 && floor > 0)
            std::printf("  zendrik-cli process %-10s %8.1f x the floor  (<= %.0f): %s\n",
                        c.label().c_str(), cli / floor, CliFloorLimit,
                        verdict(cli / floor <= CliFloorLimit));
    }
    // Time against size: 8 to 64 MiB (the smaller route stays in the caches, so the limit is
    // loose) and 64 to 256 MiB.
    struct SizeStep {
        int small;
        int big;
        double limit;
    };
    constexpr SizeStep SizeSteps[] = {{8, 64, LinearityLimit}, {64, 256, LargeLinearityLimit}};
    for (const SizeStep& step : SizeSteps)
        for (const BenchCase& big : cases) {
            if (big.mib != step.big) continue;
            for (const BenchCase& small : cases) {
                if (small.mib != step.small || small.dialect != big.dialect) continue;
                for (const StageInfo& info : Stages) {
                    // Times per MiB of the routes as made (a large template is a little smaller
                    // than its size step), times the step.
                    const double tBig = seconds(info.stage, big) / big.routeMiB * step.big;
                    const double tSmall = seconds(info.stage, small) / small.routeMiB * step.small;
                    if (tBig <= 0 || tSmall <= 0) continue;
                    std::printf("  linear %-33s %-4s %d/%d MiB time ratio %5.2f (<= %.1f): %s\n",
                                info.title, std::string(dialectExtension(big.dialect)).c_str(),
                                step.big, step.small, tBig / tSmall, step.limit,
                                verdict(tBig / tSmall <= step.limit));
                }
            }
        }
    if (withPeaks) {
        for (const BenchCase& c : cases) {
            const double limit = MemoryFactor * c.routeMiB + MemoryAllowanceMiB;
            for (const StageInfo& info : Stages) {
                const auto peak = peaks.find(benchmarkName(info.stage, c));
                if (peak == peaks.end() || info.stage == Stage::Scan || info.stage == Stage::Floor)
                    continue;
                const double mib = static_cast<double>(peak->second) / 1024.0;
                if (peak->second < 0 || mib > limit)
                    std::printf("  memory %-28s %-10s %8.1f MiB (<= %.0f): %s\n", info.title,
                                c.label().c_str(), mib, limit, verdict(false));
            }
            const auto cli = peaks.find(benchmarkName(Stage::Cli, c));
            if (cli != peaks.end())
                std::printf("  memory zendrik-cli process %-10s %8.1f MiB (<= %.0f): %s\n",
                            c.label().c_str(), static_cast<double>(cli->second) / 1024.0, limit,
                            verdict(cli->second >= 0 &&
                                    static_cast<double>(cli->second) / 1024.0 <= limit));
        }
    }
}

int benchMain(int argc, char** argv) {
    std::string dataFolder = "bench-data";
    if (const char* env = std::getenv("ZENDRIK_BENCH_DATA")) dataFolder = env;
    std::vector<int> sizes = {1, 8, 64};
    bool withPeaks = true;

    if (argc >= 6 && std::string_view(argv[1]) == "--peak") {
        const std::optional<Stage> stage = stageNamed(argv[2]);
        const std::optional<RouteDialect> dialect = dialectNamed(argv[3]);
        if (!stage || !dialect) return 2;
        BenchCase c = makeCase(argv[5], *dialect, std::atoi(argv[4]));
        generateCase(c);
        return measurePeak(*stage, c);
    }

    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.rfind("--sizes=", 0) == 0) {
            sizes = parseSizes(argument.substr(8));
        } else if (argument.rfind("--data=", 0) == 0) {
            dataFolder = std::string(argument.substr(7));
        } else if (argument == "--no-peak") {
            withPeaks = false;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    dataFolder = fs::absolute(dataFolder).string();
    const std::string self = fs::canonical("/proc/self/exe").string();

    std::vector<BenchCase> cases;
    for (int mib : sizes)
        for (RouteDialect dialect : Dialects) {
            cases.push_back(makeCase(dataFolder, dialect, mib));
            generateCase(cases.back());
        }
    for (const BenchCase& c : cases)
        for (const StageInfo& info : Stages) {
            if (!stageUsesCase(info.stage, c.dialect)) continue;
#ifndef ZENDRIK_CLI_PATH
            if (info.stage == Stage::Cli) continue;
#endif
            benchmark::RegisterBenchmark(
                benchmarkName(info.stage, c).c_str(),
                [stage = info.stage, c](benchmark::State& state) { timeStage(state, stage, c); })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::map<std::string, long> peaks;
    if (withPeaks)
        for (const BenchCase& c : cases)
            for (const StageInfo& info : Stages) {
                const std::string name = benchmarkName(info.stage, c);
                if (reporter.secondsPerRun.count(name) == 0) continue;
                peaks[name] = peakOfStage(self, dataFolder, info.stage, c);
            }
    printSummary(reporter, cases, peaks, withPeaks);
    benchmark::Shutdown();
    return 0;
}

}  // namespace
}  // namespace zendrik::bench

int main(int argc, char** argv) {
    return zendrik::bench::benchMain(argc, argv);
}
