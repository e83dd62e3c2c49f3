// zendrik-cli on small routes of both dialects and a template. The expected qel.tmp and
// qeltemp.csv bytes are worked out by hand from the reading rules, the layout pass and the route
// writer's templates, with every option at its default.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_harness.h"

namespace zendrik {
namespace {

using testing::CliResult;
using testing::CliWorkFolder;

// The route reader and the randomizer come from their own branches; until both are merged into
// this one the reader gives no listing and these tests cannot run. Templates also need the
// template preprocessor, whose stand-in leaves the template commands in the text.
constexpr bool PipelineMerged = true;
constexpr bool PreprocessorMerged = false;

#define REQUIRE_PIPELINE()                                                                        \
    if (!PipelineMerged)                                                                          \
    GTEST_SKIP() << "needs the route reader and the randomizer (branches reader and randomizer) " \
                    "merged in; their stand-ins give no listing"

const std::string DeveloperIdLine = "\r\nroute.developerid 52807346";

struct EndToEndCase {
    const char* name;
    const char* routeFile;
    std::string route;
    std::vector<std::string> extraArguments;
    std::string listing;
    std::string temporaryRoute;
    bool needsPreprocessor = false;
};

class CliEndToEnd : public ::testing::TestWithParam<EndToEndCase> {};

TEST_P(CliEndToEnd, ProcessWritesTheListingAndTheTemporaryRoute) {
    REQUIRE_PIPELINE();
    const EndToEndCase& c = GetParam();
    if (c.needsPreprocessor && !PreprocessorMerged)
        GTEST_SKIP() << "needs the template preprocessor (branch preprocessor) merged in";
    CliWorkFolder work;
    work.write(std::string("routes/") + c.routeFile, c.route);
    std::vector<std::string> arguments = {
        "process", std::string("routes/") + c.routeFile, "--train", "DemoTrain", "--seed", "1"};
    arguments.insert(arguments.end(), c.extraArguments.begin(), c.extraArguments.end());
    const CliResult result = work.run(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(work.read("qel.tmp"), c.listing);
    EXPECT_EQ(work.read("routes/qeltemp.csv"), c.temporaryRoute);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, CliEndToEnd,
    ::testing::Values(
        EndToEndCase{
            "CommaDialect",
            "small.csv",
            "With Route\r\n.Comment Hello,\r\n.Gauge 1435,\r\nWith Train\r\n.Folder Old,\r\n"
            "With Structure\r\n.Ground(0) Grass\\Big.B3D,\r\nWith Track\r\n0,.Limit 60,\r\n"
            "25,.Curve 600;0,.Ground 1,\r\n50,\r\n",
            {},
            // sections only where they change, the comment dropped
            "!\r\n0$1435\r\n\"\r\n4#Old\r\n#\r\n:!0-Grass\\Big.B3D\r\n&\r\n !0\r\nb\"60\r\n"
            " \"25\r\nY#600!0\r\no!1\r\n \"50\r\n",
            "\r\nwith route\r\nroute.gauge 1435,\r\nwith train\r\n.folder DemoTrain,\r\n"
            "with structure\r\n.ground(0) Grass\\Big.B3D,\r\nwith track\r\n0,.limit 60,\r\n"
            "25,.curve 600;0,.ground 1,\r\n50," +
                DeveloperIdLine},
        EndToEndCase{
            "SectionedDialect",
            "small.rw",
            "A description before the first header\r\n[Route]\r\nGauge = 1067\r\n[Train]\r\n"
            "File = Old\r\n[Railway]\r\n0 @Limit(60)\r\n25 @Height(1)\r\n50\r\n",
            {},
            // the track section brings a height of 0.3; heights are raised by 0.3
            "!\r\n0$1067\r\n\"\r\n4#Old\r\n&\r\nn#0.3\r\n !0\r\nb\"60\r\n \"25\r\nn#1.3\r\n"
            " \"50\r\n",
            "\r\nwith route\r\nroute.gauge 1067,\r\nwith train\r\n.folder DemoTrain,\r\n"
            "with track\r\n.height 0.3,\r\n0,.limit 60,\r\n25,.height 1.3,\r\n50," +
                DeveloperIdLine},
        EndToEndCase{
            "Template",
            "small.kvt",
            "#setvalue<pos,25>\r\nWith Track\r\n0,.Limit #add<50,10>,\r\n"
            "#value<pos>,.Curve 600;0,\r\n#if<#choice<Faster?>>\r\n50,.Limit 90,\r\n#else<>\r\n"
            "50,.Limit 30,\r\n#endif<>\r\n75,\r\n",
            {"--choice", "no"},
            "&\r\n !0\r\nb\"60\r\n \"25\r\nY#600!0\r\n \"50\r\nb\"30\r\n \"75\r\n",
            "\r\nwith track\r\n0,.limit 60,\r\n25,.curve 600;0,\r\n50,.limit 30,\r\n75," +
                DeveloperIdLine,
            true}),
    [](const ::testing::TestParamInfo<EndToEndCase>& info) { return info.param.name; });

TEST(CliEndToEndChart, ChartWritesRowsAndLeavesNoTemporaryRoute) {
    REQUIRE_PIPELINE();
    CliWorkFolder work;
    work.write("routes/rails.csv", "With Track\r\n0,.Rail 1;3.8;0;2,\r\n25,.Limit 60,\r\n50,\r\n");
    work.write("routes/qeltemp.csv", "an old temporary route");
    const CliResult result = work.run({"chart", "routes/rails.csv", "--out", "rails.html"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Rail 0 continues on itself at 0, so a path switch stands before the position line 0.
    EXPECT_EQ(work.read("qel.tmp"),
              "\x1E!1!0!0\r\n&\r\n !0\r\nU!1#3.8!0!2\r\n \"25\r\nb\"60\r\n \"50\r\n");
    std::string absent;
    for (int i = 0; i < 15; ++i) absent += "<td></td><td></td><td></td>";
    const std::string rail0 = "<td></td><td class=\"path\">Tr #0, ty:0, x:0.0, y:0.0</td><td></td>";
    const std::string rail1 = "<td></td><td>Tr #1, ty:2, x:3.8, y:0.0</td><td></td>";
    // The switch before position 0 closes a row for 0 with nothing yet; the rail at 0 shows in
    // the row that position 25 closes; nothing shown changes after that.
    EXPECT_EQ(work.read("rails.html"),
              "<html><head><style type=text/css>\r\ntable {font-family:arial;font-size:8pt;}\r\n"
              "td.path {background-color:#FFFFDD;}\r\n</style></head><body><center>"
              "<table cellspacing=2 cellpadding=2 border=2>"
              "<tr><th>0</th>" +
                  rail0 + absent +
                  "</tr>"
                  "<tr><th>0</th>" +
                  rail0 + rail1 + absent.substr(27) +
                  "</tr>"
                  "</table></center></body></html>");
    EXPECT_FALSE(work.exists("chart.html"));
    EXPECT_FALSE(work.exists("routes/qeltemp.csv"));
}

TEST(CliEndToEndDemo, TheDemoRoutesAreProcessed) {
    REQUIRE_PIPELINE();
    CliWorkFolder work;
    work.copyIn(ZENDRIK_EXAMPLES "/work", "demo/work");
    work.copyIn(ZENDRIK_EXAMPLES "/routes", "demo/routes");
    work.copyIn(ZENDRIK_EXAMPLES "/trains", "demo/trains");
    for (const char* route : {"demo-line.csv", "demo-line.rw", "demo-template.kvt"}) {
        // Run from the demo's working directory, whose qel10.cfg names ../routes and ../trains.
        const CliResult result = work.run({"process", std::string("../routes/") + route, "--train",
                                           "DemoTrain", "--seed", "3", "--choice", "yes"},
                                          "demo/work");
        EXPECT_EQ(result.status, 0) << route << ": " << result.err;
        const std::string temporaryRoute = work.read("demo/routes/qeltemp.csv");
        EXPECT_NE(temporaryRoute.find(".folder DemoTrain,"), std::string::npos) << route;
        EXPECT_NE(temporaryRoute.find(DeveloperIdLine), std::string::npos) << route;
    }
}

}  // namespace
}  // namespace zendrik
