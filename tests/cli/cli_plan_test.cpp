// zendrik-cli plan and --report on the demo route's passing loop: rail 1 leaves rail 0 at 100 m,
// runs 3.8 m beside it and rejoins it at 275 m; stations Alpha, Beta and Gamma. The plan is read
// back as SVG elements (not pixels): rails, the switch pair, station labels, the path taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_harness.h"
#include "support/svg_elements.h"

namespace zendrik {
namespace {

using testing::CliResult;
using testing::CliWorkFolder;
using testing::parseSvg;
using testing::SvgDocument;
using testing::SvgElement;

// Each test gets its own copy of the example folders, laid out side by side under "demo" so that
// "../routes" leads from the current directory to the route. The examples themselves are never
// written to, and outputs of one test cannot reach another.
class CliPlanDemo : public ::testing::Test {
  protected:
    void SetUp() override {
        work.copyIn(ZENDRIK_EXAMPLES "/work", "demo/work");
        work.copyIn(ZENDRIK_EXAMPLES "/routes", "demo/routes");
        work.copyIn(ZENDRIK_EXAMPLES "/trains", "demo/trains");
    }
    // Puts the route right after the command word: {"process", "--report"} runs as process
    // ../routes/demo-line.csv --report. The list therefore needs at least the command word. It is
    // taken by value, so the caller's list stays as it was.
    CliResult run(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin() + 1, "../routes/demo-line.csv");
        return work.run(arguments, "demo/work");
    }
    // Checks on the way that planning leaves no temporary route behind. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value, so the document comes back
    // even after a failure.
    SvgDocument plan(const std::string& chance) const {
        const CliResult result =
            run({"plan", "--seed", "5", "--set", "pathChancePercent=" + chance});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_FALSE(work.exists("demo/routes/qeltemp.csv"));
        SvgDocument doc = parseSvg(work.read("demo/work/plan.svg"));
        EXPECT_EQ(doc.error, "");
        return doc;
    }
    CliWorkFolder work;
};

// Gives the first switch that leads from one rail to the other, or null when there is none.
// Direction counts: "0" to "1" is the way out, "1" to "0" the way back.
const SvgElement* switchElement(const SvgDocument& doc, const std::string& from,
                                const std::string& to) {
    for (const SvgElement* element : doc.withClass("switch"))
        if (element->attribute("data-from") == from && element->attribute("data-to") == to)
            return element;
    return nullptr;
}

TEST_F(CliPlanDemo, ThePlanShowsTheRailsTheLoopsSwitchesAndTheStations) {
    const SvgDocument doc = plan("100");
    ASSERT_FALSE(doc.elements.empty());
    EXPECT_EQ(doc.elements.front().name, "svg");
    EXPECT_EQ(doc.elements.front().attribute("viewBox"), "0 0 880 242");

    std::vector<std::string> rails;
    for (const SvgElement* rail : doc.withClass("rail")) rails.push_back(rail->attribute("id"));
    EXPECT_EQ(rails, (std::vector<std::string>{"rail-0-0", "rail-1-1"}));
    // Rail 1 from 100 m (x 0) over 3.8 m at 150 m to 0 at 275 m: thinned to its bends.
    EXPECT_EQ(doc.withClass("rail")[1]->attribute("points"),
              "140,134 165,153 190,172 265,172 290,153 315,134");

    const SvgElement* leaves = switchElement(doc, "0", "1");
    const SvgElement* rejoins = switchElement(doc, "1", "0");
    // These stop the test before a missing switch would be dereferenced below.
    ASSERT_NE(leaves, nullptr);
    ASSERT_NE(rejoins, nullptr);
    EXPECT_EQ(leaves->attribute("data-position"), "100");
    EXPECT_EQ(rejoins->attribute("data-position"), "275");

    std::vector<std::string> names;
    for (const SvgElement* label : doc.withClass("station-label")) names.push_back(label->text);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(doc.withClass("signal-mark").size(), 3u);
    EXPECT_EQ(doc.withClass("km-label").front()->text, "0 km");
}

TEST_F(CliPlanDemo, TheLoopIsHighlightedOnlyWhenThisRunTakesIt) {
    const SvgDocument taken = plan("100");
    EXPECT_TRUE(switchElement(taken, "0", "1")->hasClass("taken"));
    EXPECT_TRUE(switchElement(taken, "1", "0")->hasClass("taken"));
    std::vector<std::string> path;
    for (const SvgElement* span : taken.withClass("taken-path"))
        path.push_back(span->attribute("data-rail") + ":" + span->attribute("data-from") + "-" +
                       span->attribute("data-to"));
    // The spans join without a gap: each begins where the one before ends, and the rail changes
    // exactly at the two switches, 100 and 275.
    EXPECT_EQ(path, (std::vector<std::string>{"0:0-100", "1:100-275", "0:275-800"}));
    EXPECT_EQ(taken.withClass("turnout").size(), 2u);

    // With a chance of 0 both switches are still drawn but not marked as taken, and the path is
    // one single span on rail 0.
    const SvgDocument stayed = plan("0");
    EXPECT_FALSE(switchElement(stayed, "0", "1")->hasClass("taken"));
    EXPECT_FALSE(switchElement(stayed, "1", "0")->hasClass("taken"));
    ASSERT_EQ(stayed.withClass("taken-path").size(), 1u);
    EXPECT_EQ(stayed.withClass("taken-path")[0]->attribute("data-rail"), "0");
    EXPECT_TRUE(stayed.withClass("turnout").empty());
}

TEST_F(CliPlanDemo, TheReportNamesTheSwitchesTheShiftedTimeAndTheSeed) {
    const CliResult text = run({"process", "--seed", "5", "--set", "pathChancePercent=100", "--set",
                                "timetableMode=711", "--set", "customTime=59400", "--report"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Seed: 5 (repeat the run with --seed 5)"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("100 m: took rail 1 from rail 0 (offered: rail 1, or staying)"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("275 m: back to rail 0 from rail 1"), std::string::npos) << text.out;
    // Times read as hours, a dot, then minutes and seconds. The custom time is in seconds: 59400 /
    // 3600 = 16.5 hours, so 16.3000. The written start of 10.0000 is thus moved by six and a half
    // hours.
    EXPECT_NE(text.out.find("first time 10.0000 -> 16.3000"), std::string::npos) << text.out;

    const CliResult json = run({"process", "--seed", "5", "--set", "pathChancePercent=0", "--set",
                                "timetableMode=711", "--set", "customTime=59400", "--report=json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
    EXPECT_NE(json.out.find("\"seed\":5,"), std::string::npos);
    // Staying is reported as a decision too: the entry at 100 m has the same rail on both sides
    // and "switched" false.
    EXPECT_NE(json.out.find("{\"position\":100,\"fromRail\":0,\"toRail\":0,\"switched\":false"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"firstTimeAsWritten\":\"10.0000\",\"firstTimeThisRun\":\"16.3000\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"name\":\"Beta\",\"arrival\":\"16.3400\",\"departure\":\"16.3500\""),
              std::string::npos)
        << json.out;

    // A chart run makes no path decisions, so its report says "randomized" false and lists the
    // switches found, with no word on which was taken.
    const CliResult chart = run({"chart", "--seed", "5", "--report=json"});
    ASSERT_EQ(chart.status, 0) << chart.err;
    EXPECT_NE(chart.out.find("\"randomized\":false,\"switchesFound\":[{\"position\":100,"
                             "\"fromRail\":0,\"toRail\":1},{\"position\":275,\"fromRail\":1,"
                             "\"toRail\":0}]"),
              std::string::npos)
        << chart.out;
}

// The report only looks: every file of the run is the same byte for byte with and without it.
TEST_F(CliPlanDemo, AReportLeavesEveryOutputAsItWas) {
    // A fixed seed makes the two runs comparable. Many random settings are on, and a chance of 60
    // leaves the path to the generator, so a report that disturbed the draws could show up in the
    // outputs.
    const std::vector<std::string> options = {"--seed", "11",
                                              "--set",  "pathChancePercent=60",
                                              "--set",  "signallingEffect=656",
                                              "--set",  "randomizeTrackQuality=1",
                                              "--set",  "adhesionMode=654",
                                              "--set",  "randomizeStationWait=1",
                                              "--set",  "randomizeStationJam=1",
                                              "--set",  "tiltingTrain=1",
                                              "--set",  "timetableMode=711",
                                              "--set",  "customTime=59400"};
    for (const std::string action : {"process", "chart"}) {
        // Index 0 holds the files of the run without a report, index 1 those of the run with one.
        std::vector<std::string> outputs[2];
        for (int withReport = 0; withReport < 2; ++withReport) {
            // The action has to come first, because the fixture's run inserts the route behind it.
            std::vector<std::string> arguments{action};
            arguments.insert(arguments.end(), options.begin(), options.end());
            if (withReport) arguments.push_back("--report=json");
            const CliResult result = run(arguments);
            ASSERT_EQ(result.status, 0) << result.err;
            // Read before the next pass, which writes to the same names again.
            outputs[withReport].push_back(work.read("demo/work/qel.tmp"));
            outputs[withReport].push_back(action == "chart" ? work.read("demo/work/chart.html")
                                                            : work.read("demo/routes/qeltemp.csv"));
        }
        EXPECT_EQ(outputs[0], outputs[1]) << action;
    }
}

// Status 2 stands for a wrong command line, as opposed to 1 for a run that failed.
TEST_F(CliPlanDemo, ABadReportFormatIsAUsageError) {
    EXPECT_EQ(run({"process", "--report=xml"}).status, 2);
}

}  // namespace
}  // namespace zendrik
