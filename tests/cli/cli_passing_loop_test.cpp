// zendrik-cli process on a comma-dialect route with a passing loop: rail 1 leaves rail 0 at
// 2000 m, runs 2 m beside it and rejoins it at 2125 m, beside a parallel rail 2 at -4 m that
// never rejoins. With the path chance at 100 the train takes the loop, so the written route has
// rail 0 bent along rail 1 by turns, the curve switched off and restored, the rails renumbered,
// block boundaries inserted into the gaps, turnout markers and the held-back markers.
//
// The expectation is worked out by hand from the reading rules, the layout pass, the driver's
// fixed step order, the writer's templates and the path handlers. The generator (seed 4242)
// gives the draws 13891, 22171, 8669, 6693, 17999, 22841, 5878, 1089, 27400, 1069, 1027: the
// first is the accuracy (13891 % 4 + 1 = 4); the path decisions at 500, 2000 (two: the rail and
// the chance), 2025, 2100, 2125 (two), 2200 and 2250 take the next nine, all of them whatever
// their value, as one candidate and a chance of 100 leave nothing to chance; the eleventh is the
// adhesion (1027 % 206 + 50 = 253), so a missing or extra draw shows there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_harness.h"

namespace zendrik {
namespace {

using testing::CliResult;
using testing::CliWorkFolder;

std::vector<std::string> splitLines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t cut = text.find(end, start);
        if (cut == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, cut - start));
        start = cut + end.size();
    }
}

void expectSameLines(const std::vector<std::string>& actual,
                     const std::vector<std::string>& expected) {
    for (std::size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(no line)";
        const std::string got = i < actual.size() ? actual[i] : "(no line)";
        EXPECT_EQ(got, want) << "line " << i + 1;
    }
}

const char* const LoopRoute =
    "With Track\r\n"
    "0,.Accuracy 2,.Marker a.png;100,\r\n"
    "500,.Curve 1000;0,.Wall 0;-1;2,.RailStart 2;-4;0,.Marker b.png;200,\r\n"
    "2000,.RailStart 1;0;0,\r\n"
    "2025,.Rail 1;2;0,\r\n"
    "2100,.Rail 1;2;0,.Rail 2;-4;0,\r\n"
    "2125,.Rail 1;0;0,\r\n"
    "2200,.RailEnd 1;0;0,\r\n"
    "2250,.Adhesion 100,.RailEnd 2;-4;0,.Marker c.png;50,\r\n"
    "2300,\r\n";

TEST(CliPassingLoop, TheLayoutPassAnnouncesTheLoopsSwitches) {
    CliWorkFolder work;
    work.write("routes/loop.csv", LoopRoute);
    const CliResult result = work.run({"process", "routes/loop.csv", "--train", "DemoTrain",
                                       "--seed", "4242", "--set", "pathChancePercent=100"});
    ASSERT_EQ(result.status, 0) << result.err;
    const CliResult listing = work.run({"listing", "qel.tmp"});
    ASSERT_EQ(listing.status, 0) << listing.err;
    // Rail 0 continues on itself wherever a rail command stands. Rail 1 starts on rail 0 at 2000
    // (0 -> 1), runs on itself, meets rail 0 again at 2125 in both directions and ends on it at
    // 2200 (1 -> 0). Rail 2 is never on a path that comes back to rail 0.
    expectSameLines(splitLines(listing.out, "\n"),
                    {"6\t",       "0\t0",       "56\t2",        "77\ta.png;100", "-2\t1;0;0",
                     "0\t500",    "57\t1000;0", "73\t0;-1;2",   "52\t2;-4;0",    "77\tb.png;200",
                     "-2\t1;0;0", "-2\t1;0;1",  "0\t2000",      "52\t1;0;0",     "-2\t1;0;0",
                     "-2\t1;1;1", "0\t2025",    "53\t1;2;0",    "-2\t1;0;0",     "-2\t1;1;1",
                     "0\t2100",   "53\t1;2;0",  "53\t2;-4;0",   "-2\t1;0;0",     "-2\t1;0;1",
                     "-2\t1;1;0", "-2\t1;1;1",  "0\t2125",      "53\t1;0;0",     "-2\t1;0;0",
                     "-2\t1;1;0", "0\t2200",    "54\t1;0;0",    "-2\t1;0;0",     "0\t2250",
                     "60\t100",   "54\t2;-4;0", "77\tc.png;50", "0\t2300",       ""});
}

TEST(CliPassingLoop, ThePathTakesTheLoopAndRailZeroFollowsIt) {
    CliWorkFolder work;
    work.write("routes/loop.csv", LoopRoute);
    const CliResult result = work.run({"process", "routes/loop.csv", "--train", "DemoTrain",
                                       "--seed", "4242", "--set", "pathChancePercent=100", "--set",
                                       "randomizeTrackQuality=1", "--set", "adhesionMode=654"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    // Rail 0 is at x 0 at 2000 and rail 1 at x 2 at 2025: a slope of 0.08 over that block, and
    // the running curve of radius 1000 adds tan(25/1000) = 0.025005 to every block's turn while
    // the curve is switched off (0.105005 = 0.08 + 0.025005, -0.054995 = -0.08 + 0.025005).
    const std::vector<std::string> expected = {
        "",
        "with track",
        // draw 1: the accuracy; the marker is held back
        "0,.accuracy 4,",
        // the curve is recorded, the wall stands for rail 0, rail 2 relative to rail 0
        "500,.curve 1000;0,.wall 0;-1;2,.railstart 2;-4.000000;0.000000;0,",
        // the switch onto rail 1: output rail 1 ends and starts again as the route's rail 0
        // (seen from rail 1, so its offsets are negated), the walls, dikes and poles are restated
        // for the exchanged rails, then the turn of the block, the held-back marker of 0 written
        // back (500 is within 1600 m of 2000 and dropped), the two turnout markers and the curve
        // switched off; the refresh of the block puts rail 2 relative to rail 1
        "2000,.railend 1;0.000000;0.000000,.railstart 1;-0.000000;-0.000000;0,.wall 1;-1;2,"
        ".dikeend 1,.poleend 1,.wallend 0,.dikeend 0,.poleend 0,.turn 0.105005,",
        "0,.marker a.png;100,",
        "1200,.marker QEL\\objs\\turnout4.gif;800,",
        "2000,.marker QEL\\objs\\turnout2.gif;800,.curve 0;0,.rail 2;-4.000000;0.000000;0,"
        ".railtype 0;0,",
        // the slope back to 0 over the block (rail 1 stays at 2): the curve is kept switched
        // off; the route's rail 1 is output rail 0's partner, written as -2 from rail 1
        "2025,.turn -0.054995,.rail 1;-2.000000;0.000000;0,.rail 2;-6.000000;0.000000;0,"
        ".railtype 0;0,",
        // the gap 2025 -> 2100 on the side rail gets the boundary 2075 just before 2100; no slope
        // there, so the curve comes back, and rail 1, unseen in that block, has its type restated
        "2075,.curve 1000;0,.rail 2;-6.000000;0.000000;0,.railtype 0;0,.railtype 1;0,",
        "2100,.turn -0.054995,.curve 0;0,.rail 1;-2.000000;0.000000;0,"
        ".rail 2;-6.000000;0.000000;0,.railtype 0;0,",
        // the switch back to rail 0: output rail 1 (the route's rail 0) ends and is the route's
        // rail 1 again; restated for (0, 0), (0, 0) and (1, 1); the turn takes the slope out
        "2125,.railend 1;-0.000000;-0.000000,.railstart 1;0.000000;0.000000;0,.wall 0;-1;2,"
        ".dikeend 0,.poleend 0,.wall 0;-1;2,.dikeend 0,.poleend 0,.wallend 1,.dikeend 1,"
        ".poleend 1,.turn 0.105005,",
        "1325,.marker QEL\\objs\\turnout4.gif;800,",
        "2125,.marker QEL\\objs\\turnout2.gif;800,.rail 2;-4.000000;0.000000;0,.railtype 0;0,"
        ".railtype 0;0,",
        // the gap 2125 -> 2200 just after the return gets the boundary 2150, where the curve is
        // restored
        "2150,.curve 1000;0,",
        "2200,.railend 1;0.000000;0.000000;0,",
        // draw 11: the adhesion
        "2250,.adhesion 253,.railend 2;-4.000000;0.000000;0,",
        "2300,",
        "route.developerid 52807346",
        // the marker read at 2250 is still held back at the end
        "2250,.marker c.png;50,",
    };
    expectSameLines(splitLines(work.read("routes/qeltemp.csv"), "\r\n"), expected);
}

}  // namespace
}  // namespace zendrik
