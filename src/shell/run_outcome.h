// What a run did, as the front ends report it after every run: which file it wrote (or why it
// wrote none), a warning about the route, and the one status line that says so.
#pragma once

#include <string>

namespace zendrik {

enum class StartAction : int;

enum class RunResult {
    Cancelled,            // the Starting options were cancelled: nothing happened
    RouteNotRead,         // the route file could not be read (detail: path and reason)
    ListingNotWritten,    // qel.tmp could not be written (detail: its path)
    StoppedAtBound,       // reading the route stopped at a size bound (it said which); no listing
    OutputNotWritten,     // the stage wrote no temporary route or chart (it said why)
    Written,              // Process only and Tech chart: the output file is written
    StartDeclined,        // the temporary route is written; the user chose not to start on it
    SimulatorStarted,     // Start: the simulator runs on the temporary route
    SimulatorNotStarted,  // Start: the temporary route is written, the simulator did not start
};

struct RunOutcome {
    explicit RunOutcome(StartAction runAction) : action(runAction) {}

    StartAction action;
    RunResult result = RunResult::Cancelled;
    // The temporary route or the chart this run wrote or meant to write.
    std::string outputPath;
    // On failure, the path (and reason, or command line) the failure concerns.
    std::string detail;
    // The no-track warning about the route, empty when it lays track.
    std::string warning;

    // True when the action's output was written and, for Start, the simulator started.
    bool succeeded() const {
        return result == RunResult::Written || result == RunResult::SimulatorStarted;
    }
};

// One line with the full path: "Temporary route written: PATH", "Tech chart written: PATH",
// "VORN started on PATH", or what failed and why; the warning follows. Empty for a cancelled run.
std::string runStatusLine(const RunOutcome& outcome);
// Whether the outcome has a chart to open.
bool hasChartToOpen(const RunOutcome& outcome);
// Whether "Show folder" has a folder to open: the run got as far as the output file's folder.
bool hasFolderToShow(const RunOutcome& outcome);

}  // namespace zendrik
