// zendrik-cli: runs Zendrik's actions from the command line. The current directory is the
// working directory (qel10.cfg, qel.tmp, chart.html, the signal systems), as for the desktop
// program.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli_run_platform.h"
#include "foundation/string_helpers.h"
#include "listing_printer.h"
#include "model/run_report.h"
#include "model/run_report_text.h"
#include "plan/plan_svg.h"
#include "platform/console.h"
#include "platform/console_user_interface.h"
#include "platform/files.h"
#include "platform/program_arguments.h"
#include "platform/terminal_progress.h"
#include "shell/app_context.h"
#include "shell/config_file.h"
#include "shell/option_words.h"
#include "shell/run_reporting.h"
#include "shell/run_sequence.h"
#include "shell/start_options_rules.h"
#include "shell/working_folder_lock.h"

namespace zendrik {
namespace {

// The help text states these three numbers to the user, so a change here needs the same change
// there.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr const char* HelpWorkingFolder =
    R"(The current directory is the working directory: qel10.cfg is read from it when
present, qel.tmp and chart.html are written in it, and signal systems are its
sub-folders. The route's folder is the browsed folder; the route kind comes from
its extension (.rw, .csv or .kvt). The temporary route goes to --out, or else to
qeltemp.csv beside the route.

--set FIELD=VALUE changes a starting option after qel10.cfg was read. Values by
name (a choice also takes its number, as qel10.cfg stores it):
)";

constexpr const char* HelpOtherFields =
    R"(Other fields: pathChancePercent (0..100); customTime (16.30 as H.MM, or seconds
after midnight); signalSystemName (at most 15 characters; "VORN Default" for the
simulator's own).
Then, as confirming the starting options does: the path chance is clamped to
0..100, the custom time is computed for the chosen timetable mode (the random
mode takes the first draw of the run), and a custom signal system is in use when
the name is neither empty nor "VORN Default". --save writes the options back to
qel10.cfg.

Start runs the simulator's executable in the simulator folder, with absolute
paths. --launcher "CMD [ARGS]", else the environment variable ZENDRIK_LAUNCHER,
names the program that starts it (such as mono or wine); blanks separate its
words, double quotes group them, no shell is used. Without one, a Windows
executable the system cannot run is started with the first runtime found on
the PATH: mono, then wine for vornnet.exe and vorndotnet.exe; wine for vorn.exe.

Errors go to standard error as "Error: MESSAGE" and a detail line. A question of
a route template takes the --choice answer, else the terminal's, else yes. While
a run works, a progress line (stage and percent) is drawn on standard error when
it is a terminal; --quiet turns it off.

Only one run at a time may use a working folder: a second one stops at once with
an error and changes nothing.

Exit status: 0 when the action's output was written (or the simulator started),
1 when not (restore: when not every bitmap could be put back), 2 for a usage
error.)";

// The option words are fetched at run time and go between the two fixed texts, because the first
// one ends with the sentence that introduces them.
std::string helpFooter() {
    return HelpWorkingFolder + optionWordsHelp() + HelpOtherFields;
}

// One object serves all the route subcommands. Only one subcommand is parsed per call, and an
// option it does not offer keeps its default here: plan has no --report, so report stays empty and
// its output is the plain one.
struct RunOptions {
    std::string route;
    std::string train;
    std::string out;
    std::string choice;
    // Without a value the clock seeds the generator. An explicit --seed 0 is still a given seed,
    // which a plain number with 0 as its default could not tell apart.
    std::optional<std::uint32_t> seed;
    std::vector<std::string> assignments;
    std::optional<std::string> launcher;
    bool save = false;
    bool quiet = false;
    // "" for no report, else "text" or "json".
    std::string report;
};

// Where the command line takes the simulator launcher when --launcher is not given.
constexpr const char* LauncherVariable = "ZENDRIK_LAUNCHER";

// Goes by the text after the last dot, with ASCII capitals lowered: "Line.CSV" gives Csv and
// "a.b.rw" gives Rw. A name with no dot, or with nothing after it, gives None, which
// runRouteCommand turns into a usage error.
RouteKind routeKindOf(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return RouteKind::None;
    std::string extension(name.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (extension == "rw") return RouteKind::Rw;
    if (extension == "csv") return RouteKind::Csv;
    if (extension == "kvt") return RouteKind::Kvt;
    return RouteKind::None;
}

// A path without a separator is returned whole. One that ends in a separator gives an empty name,
// for which routeKindOf answers None.
std::string fileNamePart(std::string_view path) {
#ifdef _WIN32
    // The colon counts as a separator too, so a path relative to a drive, such as "C:line.csv",
    // gives "line.csv".
    const auto cut = path.find_last_of("\\/:");
#else
    const auto cut = path.find_last_of('/');
#endif
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// Returns the exit status, so that a caller can report the problem and leave in one statement.
int usageError(const std::string& message) {
    std::fprintf(stderr, "zendrik-cli: %s\nRun with --help for more information.\n",
                 message.c_str());
    return ExitUsage;
}

void addRunOptions(CLI::App& command, RunOptions& options, const char* outHelp) {
    command.add_option("ROUTE", options.route, "Route file (.rw, .csv or .kvt)")->required();
    command.add_option("--train", options.train, "Name of the selected train folder");
    command.add_option("--seed", options.seed, "Seed of the random generator (else the clock)");
    // Each --set takes exactly one value, so a ROUTE that follows it is not swallowed as a second
    // one. The policy set last, TakeAll, collects the values of repeated --set options in the
    // order they were typed, and runRouteCommand applies them in that order.
    command.add_option("--set", options.assignments, "Change a starting option: FIELD=VALUE")
        ->type_name("FIELD=VALUE")
        ->take_last()
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command.add_option("--out", options.out, outHelp);
    command.add_option("--choice", options.choice, "Answer to every question of a template")
        ->check(CLI::IsMember({"yes", "no"}));
    command.add_flag("--save", options.save, "Write the starting options back to qel10.cfg");
    command.add_flag("--quiet", options.quiet, "No progress line on the terminal");
}

// What the plan command writes unless --out names another file.
constexpr const char* PlanFileName = "plan.svg";

void addReportOption(CLI::App& command, RunOptions& options) {
    // The word in braces is what a bare --report stores; --report=json stores json instead. The
    // check limits the values to the two words that printReport tells apart.
    command
        .add_flag("--report{text}", options.report,
                  "Print what this run changed instead of the names of the files written: "
                  "--report as text, --report=json as one JSON object")
        ->check(CLI::IsMember({"text", "json"}));
}

// Does nothing without --report, so callers need not test for it.
void printReport(const RunOptions& options, const RunReport& report) {
    if (options.report.empty()) return;
    const std::string text =
        options.report == "json" ? runReportJson(report) : runReportText(report);
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Runs an action, or with `plan` set the track plan, on the route of the options.
int runRouteCommand(StartAction action, const RunOptions& options, bool plan = false) {
    // The route's kind and the train's name are checked before the lock is taken, so a mistyped
    // command ends without touching the working folder.
    const std::string routeFile = fileNamePart(options.route);
    const RouteKind kind = routeKindOf(routeFile);
    if (kind == RouteKind::None)
        return usageError("the route must be a .rw, .csv or .kvt file: " + options.route);

    // The name goes into the route text, where a line break would start commands of its own.
    if (holdsControlCharacter(options.train))
        return usageError("the train name must not hold control characters (line breaks, tabs)");

    ConsoleUserInterface ui;
    // Stays unset without --choice, so that "no answer given" and the answer "no" remain two
    // different cases.
    if (!options.choice.empty()) ui.presetAnswer = options.choice == "yes";
    std::optional<TerminalProgressLine> progressLine;
    // Left empty when standard error goes to a file or a pipe, where redrawing a line makes no
    // sense. Everything below tests the optional before using it.
    if (!options.quiet && isTerminal(stderr)) progressLine.emplace(stderr);
    // Takes the progress line away before a message is printed, so that the two do not share a
    // terminal line. The optional is captured by reference, so it has to be alive whenever ui
    // writes.
    ui.beforeWriting = [&progressLine] {
        if (progressLine) progressLine->clear();
    };
    AppContext context(ui, ".");
    // Taken before the configuration is read or an output written, and held in a local until the
    // function returns, so it covers the whole run. Moving it into an inner block would release it
    // too early.
    const std::optional<FolderLock> lock = lockWorkingFolder(context);
    if (!lock) return ExitFailed;
    initShellState(context.settings);
    // The stored options are read before the --set loop, so that the command line has the last
    // word.
    readConfig(context);

    StartOptions& startOptions = context.settings.options;
    for (const std::string& assignment : options.assignments) {
        // Cuts at the first equals sign, so the value may hold more of them:
        // "signalSystemName=A=B" gives the field signalSystemName and the value "A=B". An empty
        // value is passed on as it is.
        const auto equals = assignment.find('=');
        if (equals == std::string::npos)
            return usageError("--set needs FIELD=VALUE, not \"" + assignment + "\"");
        const std::string problem =
            assignStartOption(startOptions, std::string_view(assignment).substr(0, equals),
                              std::string_view(assignment).substr(equals + 1));
        // An empty text means the assignment was taken. The first bad one ends the run before
        // --save and before the route is processed.
        if (!problem.empty()) return usageError("--set: " + problem);
    }

    // The generator has to be seeded before confirmStartOptions, which may already draw from it
    // for the custom time.
    if (options.seed) {
        context.random.seed(*options.seed);
    } else {
        context.random.seedFromClock();
    }
    RunReport report;
    // Noted before the first draw, so the report shows the state from which the whole run follows,
    // whether it came from --seed or the clock.
    report.seed = context.random.state();
    confirmStartOptions(startOptions, customTimeFieldText(startOptions.customTime), context.random,
                        localClockTime());
    // Comes after confirmStartOptions, so the clamped path chance and the computed custom time are
    // what is saved. A failed save stops the run before the route is processed.
    if (options.save && !writeConfig(context)) {
        ui.showError("Could not write file:", context.workPath(ConfigFileName));
        return ExitFailed;
    }

    // The run functions get the context and not the command's options, so the route, the train and
    // the output path have to be in the shell state before any of them is called.
    ShellState& shell = context.settings.shell;
    shell.browseFolder = parentFolder(options.route);
    shell.selectedRouteFile = routeFile;
    shell.routeKind = kind;
    shell.selectedTrain = options.train;
    // For a chart, --out names the chart itself, so the temporary route keeps its default place
    // beside the route: with "lines/a.csv" that is qeltemp.csv in the folder lines.
    shell.outputCsvPath = action != StartAction::TechChart && !options.out.empty()
                              ? options.out
                              : joinPath(shell.browseFolder, "qeltemp.csv");

    // Every start of the desktop program puts back the bitmaps a previous start swapped in;
    // without this a start with the simulator's own signals would run it on the custom ones.
    if (action == StartAction::Start) restoreSignalBitmaps(context);

    // The option wins over the environment variable, and the variable over the launcher the
    // context already holds. This has to follow readConfig, so that the configuration file cannot
    // replace the command's choice.
    if (options.launcher) {
        context.settings.config.simulatorLauncher = *options.launcher;
    } else if (const char* launcher = std::getenv(LauncherVariable)) {
        context.settings.config.simulatorLauncher = launcher;
    }

    // Uses the context prepared above, but returns before the platform is made and runAction is
    // called. A failure leaves without a "Wrote" line.
    if (plan) {
        TrackPlan trackPlan;
        if (!makeTrackPlan(context, nullptr, report, trackPlan)) return ExitFailed;
        const std::string planPath =
            options.out.empty() ? context.workPath(PlanFileName) : options.out;
        if (!writeWholeFile(planPath, trackPlanSvg(trackPlan))) {
            ui.showError("Could not write file:", planPath);
            return ExitFailed;
        }
        std::printf("Wrote %s\n", planPath.c_str());
        return ExitDone;
    }

    // The platform borrows the progress line by pointer; the optional was declared earlier and so
    // outlives it. A null pointer makes createProgress hand out the silent sink.
    CliRunPlatform platform(action, progressLine ? &*progressLine : nullptr);
    // Without --report nothing of the report is shown, so the run does not gather it.
    const RunOutcome outcome = options.report.empty()
                                   ? runAction(context, action, platform)
                                   : runAction(context, action, platform, report);
    // Leaves before the "Wrote" lines and the report, so standard output names files only for a
    // run that succeeded.
    if (!outcome.succeeded()) return ExitFailed;

    if (action == StartAction::TechChart) {
        // The run leaves its chart under this fixed name in the working folder. With --out the
        // text is read back and written to the other path, which is then the one named to the
        // user.
        std::string chartPath = context.workPath("chart.html");
        if (!options.out.empty()) {
            std::string chart;
            if (!readWholeFile(chartPath, chart) || !writeWholeFile(options.out, chart)) {
                ui.showError("Could not write file:", options.out);
                return ExitFailed;
            }
            if (options.out != chartPath) deleteFile(chartPath);
            chartPath = options.out;
        }
        // Held back with --report, so that standard output carries the report alone and
        // --report=json can be parsed as one JSON object.
        if (options.report.empty()) std::printf("Wrote %s\n", chartPath.c_str());
    } else if (options.report.empty()) {
        std::printf("Wrote %s\nWrote %s\n", context.workPath("qel.tmp").c_str(),
                    shell.outputCsvPath.c_str());
    }
    printReport(options, report);
    return ExitDone;
}

// Takes no lock and builds no context, since it only reads the file it is given and leaves the
// working folder alone.
int printListing(const std::string& path) {
    std::string listing;
    if (!readWholeFile(path, listing)) {
        ConsoleUserInterface ui;
        ui.showError("Could not read file:", path);
        return ExitFailed;
    }
    const std::string text = formatListingForDisplay(listing);
    // Written by its length, so a zero byte in the listing does not cut the output short.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return ExitDone;
}

// Declares the commands, turns away an unknown one, parses, and passes control to the chosen
// action. The returned value becomes the exit status of the process.
int run(int argc, char** argv) {
    CLI::App app{
        "Zendrik on the command line: turns a VORN route into a randomized temporary "
        "route, a tech chart or a simulator start.",
        "zendrik-cli"};
    app.footer(helpFooter());
    app.require_subcommand(1, 1);

    // CLI11 keeps references to the variables bound to options and fills them during app.parse, so
    // this object and listingFile must live at least until then.
    RunOptions options;
    CLI::App* process =
        app.add_subcommand("process",
                           "Process only: write qel.tmp and the temporary route (a custom signal "
                           "system's texts are loaded, no bitmap is touched)");
    addRunOptions(*process, options, "Where to write the temporary route");
    addReportOption(*process, options);
    CLI::App* chart = app.add_subcommand("chart", "Tech chart: write qel.tmp and chart.html");
    addRunOptions(*chart, options, "Where to write the chart (else chart.html)");
    addReportOption(*chart, options);
    CLI::App* plan = app.add_subcommand(
        "plan",
        "Track plan: write qel.tmp and plan.svg, the route seen from above with the path this "
        "run takes (the temporary route is not written)");
    addRunOptions(*plan, options, "Where to write the plan (else plan.svg)");
    CLI::App* start = app.add_subcommand(
        "start", "Start VORN: process the route, engage the signal system, start the simulator");
    addRunOptions(*start, options, "Where to write the temporary route");
    addReportOption(*start, options);
    start
        ->add_option("--launcher", options.launcher,
                     "The program (and its leading arguments) that starts the simulator's "
                     "executable, such as mono; \"\" starts it directly")
        ->type_name("\"CMD [ARGS]\"");
    CLI::App* restore = app.add_subcommand(
        "restore", "Put the simulator's own signal bitmaps back if a swap record was left");
    std::string listingFile;
    CLI::App* listing = app.add_subcommand("listing", "Print a command listing (qel.tmp)");
    listing->add_option("FILE", listingFile, "The listing file")->required();

    // Looks at the first word before the parser does, so that a mistyped command gets the list of
    // valid names. Words starting with "-" go on to the parser, which answers --help. A new
    // subcommand has to be added to this test and to the message, or it is refused here before the
    // parser sees it.
    const std::string_view first = argc > 1 ? argv[1] : "";
    const bool knownCommand = first == "process" || first == "chart" || first == "start" ||
                              first == "plan" || first == "restore" || first == "listing";
    if (!first.empty() && first[0] != '-' && !knownCommand)
        return usageError(std::string("unknown command \"") + argv[1] +
                          "\" (commands: process, chart, start, plan, restore, listing)");

    // CLI11 reports a request for help as an exception that also derives from ParseError, so the
    // help cases have to be caught first. For them app.exit prints the help and returns 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; its own return value is dropped, so that every parse
        // error ends with the status the help promises.
        app.exit(e);
        return ExitUsage;
    }

    // An App tests as true when it was named on the command line. The plan command borrows
    // ProcessOnly, and the extra flag switches runRouteCommand to its plan branch.
    if (*process) return runRouteCommand(StartAction::ProcessOnly, options);
    if (*chart) return runRouteCommand(StartAction::TechChart, options);
    if (*start) return runRouteCommand(StartAction::Start, options);
    if (*plan) return runRouteCommand(StartAction::ProcessOnly, options, true);
    if (*listing) return printListing(listingFile);
    if (*restore) {
        ConsoleUserInterface ui;
        AppContext context(ui, ".");
        // Prepares the context in the same order as runRouteCommand. The lock keeps bitmaps from
        // being put back while a run is using the same working folder.
        const std::optional<FolderLock> lock = lockWorkingFolder(context);
        if (!lock) return ExitFailed;
        initShellState(context.settings);
        readConfig(context);
        return restoreSignalBitmaps(context) ? ExitDone : ExitFailed;
    }
    return ExitUsage;
}

}  // namespace
}  // namespace zendrik

int main(int argc, char** argv) {
    zendrik::keepLineEndsAsWritten(stdout);
    zendrik::keepLineEndsAsWritten(stderr);
    // Needs a name: an unnamed temporary would be destroyed at the end of this line, before run
    // prints anything.
    const zendrik::Utf8ConsoleOutput utf8Console;
    // UTF-8 arguments on every system, so that a route or folder of any name can be given.
    std::vector<std::string> arguments = zendrik::programArguments(argc, argv);
    // These pointers lead into the strings of arguments, which must not be changed or resized
    // while run works. The closing null pointer is not counted: two arguments give three pointers
    // and a count of 2.
    std::vector<char*> utf8Argv;
    utf8Argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) utf8Argv.push_back(argument.data());
    utf8Argv.push_back(nullptr);
    return zendrik::run(static_cast<int>(arguments.size()), utf8Argv.data());
}
