/*
 * Words the result of a run as one status line and answers whether there is a chart to open or a
 * folder to show. Everything is derived from the outcome passed in, with no state kept between
 * calls.
 */
#include "shell/run_outcome.h"

#include "shell/run_sequence.h"

namespace zendrik {

namespace {

// Every action other than the tech chart counts as writing a temporary route.
std::string outputName(StartAction action) {
    return action == StartAction::TechChart ? "Tech chart" : "Temporary route";
}

std::string mainLine(const RunOutcome& outcome) {
    switch (outcome.result) {
        case RunResult::Cancelled:
            return {};
        case RunResult::RouteNotRead:
            return "Could not read route file: " + outcome.detail;
        case RunResult::ListingNotWritten:
            return "Could not write file: " + outcome.detail;
        case RunResult::StoppedAtBound:
        case RunResult::OutputNotWritten:
            return outputName(outcome.action) + " not written: " + outcome.outputPath;
        case RunResult::Written:
            return outputName(outcome.action) + " written: " + outcome.outputPath;
        case RunResult::StartDeclined:
            return "VORN not started. Temporary route written: " + outcome.outputPath;
        case RunResult::SimulatorStarted:
            return "VORN started on " + outcome.outputPath;
        case RunResult::SimulatorNotStarted:
            return "Could not start the simulator: " + outcome.detail;
    }
    // The switch has no default, so a compiler can warn about a result added without a text; a
    // value outside the enumeration ends here with an empty line.
    return {};
}

}  // namespace

std::string runStatusLine(const RunOutcome& outcome) {
    std::string line = mainLine(outcome);
    // A cancelled run stays empty even if a warning is set, as the warning only follows a main
    // text.
    if (!line.empty() && !outcome.warning.empty()) line += ". " + outcome.warning;
    return line;
}

bool hasChartToOpen(const RunOutcome& outcome) {
    return outcome.action == StartAction::TechChart && outcome.result == RunResult::Written;
}

bool hasFolderToShow(const RunOutcome& outcome) {
    // Later failures still count: when the simulator did not start, the folder can be shown as
    // long as the output path is set.
    return outcome.result != RunResult::Cancelled && outcome.result != RunResult::RouteNotRead &&
           !outcome.outputPath.empty();
}

}  // namespace zendrik
