/*
 * Fills a RunReport and draws the track plan of the selected route. The steps hand data on through
 * the listing file in the work folder: readSelectedRoute has the pipeline write it, readListing
 * loads it back, and the switch search and the plan are built from that text. The route therefore
 * has to be read first, or the listing would be one left by an earlier run.
 */
#include "shell/run_reporting.h"

#include "listing/command_listing.h"
#include "platform/files.h"
#include "randomizer/randomizer.h"
#include "shell/app_context.h"

namespace zendrik {

namespace {

// describeRun stores this text and makeRoutePlan compares against it, so both must build the path
// the same way.
std::string selectedRoutePath(const AppContext& context) {
    return joinPath(context.settings.shell.browseFolder, context.settings.shell.selectedRouteFile);
}

bool readSelectedRoute(AppContext& context, ProgressSink* progress) {
    const std::string routePath = selectedRoutePath(context);
    // These default stages do not save the listing in the background, so the file can be opened as
    // soon as this returns.
    const RouteReadResult read = pipelineStages().readRoute(context, routePath, progress);
    // A stop at a size bound has said why.
    if (read == RouteReadResult::StoppedAtBound) return false;
    if (read != RouteReadResult::Read) {
        context.ui.showError("Could not read route file:", routePath);
        return false;
    }
    return true;
}

bool readListing(const AppContext& context, std::string& listing) {
    const std::string path = context.workPath(ListingFileName);
    if (!readWholeFile(path, listing)) {
        context.ui.showError("Could not read file:", path);
        return false;
    }
    return true;
}

}  // namespace

const char* actionName(StartAction action) {
    switch (action) {
        case StartAction::Start:
            return "start";
        case StartAction::TechChart:
            return "chart";
        // Cancel ends up here as well as ProcessOnly.
        default:
            return "process";
    }
}

// Leaves randomized and switchesFound alone; the callers set them. Options held as numbers become
// flags by comparison with zero, so 2 is recorded as true just like 1.
void describeRun(const AppContext& context, std::string_view action, RunReport& report) {
    const StartOptions& options = context.settings.options;
    report.action = std::string(action);
    report.route = selectedRoutePath(context);
    report.signallingEffect = options.signallingEffect;
    report.timetableMode = options.timetableMode;
    report.easeStrictness = options.easeStrictness != 0;
    report.randomizeTrackQuality = options.randomizeTrackQuality != 0;
    report.adhesionMode = options.adhesionMode;
    report.tiltingTrain = options.tiltingTrain != 0;
    report.randomizeStationWait = options.randomizeStationWait != 0;
    report.randomizeStationJam = options.randomizeStationJam != 0;
    report.randomizeStarterAspect = options.randomizeStarterAspect != 0;
    report.pathChancePercent = options.pathChancePercent;
    report.signalSystemName = options.signalSystemName;
    report.customSignalSystem = options.customSignalSystem;
}

bool addSwitchesFound(const AppContext& context, RunReport& report) {
    std::string listing;
    if (!readListing(context, listing)) return false;
    // Reached only after a successful read, so a failure keeps the switches the report already
    // had.
    report.switchesFound = findPathSwitches(listing);
    return true;
}

bool makeTrackPlan(AppContext& context, ProgressSink* progress, RunReport& report,
                   TrackPlan& plan) {
    describeRun(context, "plan", report);
    report.randomized = true;
    // The same stages as "Process only", so that the decisions are the ones that run makes.
    if (context.settings.options.customSignalSystem)
        (void)pipelineStages().loadSignalSystemTexts(context);
    if (!readSelectedRoute(context, progress)) return false;
    std::string listing;
    if (!readListing(context, listing)) return false;
    TemplateEnvironment env = templateEnvironment(context);
    // The input carries the report's address: decideRoute records its decisions there, and
    // buildTrackPlan then takes them from the same report.
    const RandomizerInput input{context.settings.options, context.signalSystem, env, &report};
    decideRoute(input, listing, progress);
    report.switchesFound = findPathSwitches(listing);
    plan = buildTrackPlan(listing, &report, context.settings.shell.selectedRouteFile);
    return true;
}

bool makeRoutePlan(AppContext& context, ProgressSink* progress, const RunReport* report,
                   TrackPlan& plan) {
    if (!readSelectedRoute(context, progress)) return false;
    std::string listing;
    if (!readListing(context, listing)) return false;
    // Decisions fit only the route they were made for. A chart run's report has randomized false,
    // so it gives a null report and the route is drawn as written, as does a report whose path
    // differs.
    const bool sameRoute =
        report != nullptr && report->randomized && report->route == selectedRoutePath(context);
    plan = buildTrackPlan(listing, sameRoute ? report : nullptr,
                          context.settings.shell.selectedRouteFile);
    return true;
}

}  // namespace zendrik
