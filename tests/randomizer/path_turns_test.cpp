/*
 * Checks the slope and text the path gets in one 25-unit block, from computeBlockTurn on its own
 * up to a whole route. The geometry tests lay a few listing lines ahead of the cursor, set
 * position, rail and curve by hand in the state, call writeBlockGeometry and compare the text
 * exactly, so the order of the commands counts as much as their values. Markers link the parts:
 * handleMarker withholds them in deferredMarkers, and the next announced turnout, or the end of
 * the walk, writes them out. The last test runs these steps together through randomizeRoute.
 */
#include "randomizer/path_turns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/command_codes.h"
#include "path_test_support.h"

namespace zendrik {
namespace {

using path_test::Line;
using path_test::PathTest;

// The two Ahead files stand 800 before a turnout and the two AtTurnout files at the turnout
// itself. The Left ones go with a negative turn, the others with a positive one.
constexpr const char* Ahead = "QEL\\objs\\turnout4.gif";
constexpr const char* AheadLeft = "QEL\\objs\\turnout3.gif";
constexpr const char* AtTurnout = "QEL\\objs\\turnout2.gif";
constexpr const char* AtTurnoutLeft = "QEL\\objs\\turnout.gif";

// The command as the route holds it, with the six decimals of %f: 0.16f gives ".turn 0.160000,".
// The 64 characters are enough for any finite float, whose longest form under %f has 39 digits
// before the point.
std::string turnText(float turn) {
    char text[64];
    std::snprintf(text, sizeof text, ".turn %f,", static_cast<double>(turn));
    return text;
}

// A marker away from the current position needs a line of its own, so the text begins with a line
// break and the position. Whatever follows for the block being written must then open its own line
// again.
std::string markerText(int position, const std::string& file, int distance) {
    return "\r\n" + std::to_string(position) + ",.marker " + file + ";" + std::to_string(distance) +
           ",";
}

class PathTurns : public PathTest {};

// ---- computeBlockTurn --------------------------------------------------------------------------

TEST_F(PathTurns, BlockTurnRunsFromTheOldRailHereToTheNewRailAtTheNextBoundary) {
    // One call of computeBlockTurn at position 1000 with the lines that lie ahead. fromX and toX
    // are the offsets to fall back on when those lines give none for the rail, so some cases pass
    // a value there that must not be used.
    struct Case {
        const char* name;
        std::vector<Line> ahead;
        int fromRail;
        float fromX;
        int toRail;
        float toX;
        float xFrom;  // the offsets the slope is expected to run between
        float xTo;
    };
    // Lines before the first position line belong to the block at 1000, and those after 1025 to
    // the next boundary. In the third case 4 is the first offset here and 4.5 the one at 1025, so
    // 6, 7 and the 8 at 1010 are passed over and the slope is 0.5 / 25 = 0.02. A rail given only
    // here keeps its offset up to the boundary, which makes the fourth slope 0. In the fifth the
    // rail end's 4 replaces the 9 passed in, and returning to rail 0 gives -4 / 25.
    const std::vector<Case> cases = {
        {"onto a side rail",
         {{RailStartCode, "1;0;0"}, {TrackPositionCode, "1025"}, {RailCode, "1;4;0"}},
         0,
         0.0f,
         1,
         0.0f,
         0.0f,
         4.0f},
        {"along a side rail",
         {{RailCode, "1;4"}, {TrackPositionCode, "1025"}, {RailCode, "1;4.5"}},
         1,
         0.0f,
         1,
         0.0f,
         4.0f,
         4.5f},
        {"only the old rail's first offset counts in this block",
         {{RailCode, "1;4"},
          {RailCode, "1;6"},
          {RailTypeCode, "1;7"},
          {TrackPositionCode, "1010"},
          {RailCode, "1;8"},
          {TrackPositionCode, "1025"},
          {RailCode, "1;4.5"}},
         1,
         0.0f,
         1,
         0.0f,
         4.0f,
         4.5f},
        {"along a side rail given once",
         {{RailCode, "1;4"}, {TrackPositionCode, "1025"}},
         1,
         0.0f,
         1,
         0.0f,
         4.0f,
         4.0f},
        {"back to rail 0",
         {{RailEndCode, "1;4"}, {TrackPositionCode, "1025"}},
         1,
         9.0f,
         0,
         0.0f,
         4.0f,
         0.0f},
        {"positions off the boundaries do not count",
         {{TrackPositionCode, "1010"},
          {RailCode, "1;2"},
          {TrackPositionCode, "1025"},
          {RailCode, "1;5"}},
         0,
         0.0f,
         1,
         1.0f,
         0.0f,
         5.0f},
        {"the first command counts",
         {{TrackPositionCode, "1025"}, {RailCode, "1;3"}, {RailCode, "1;9"}},
         0,
         0.0f,
         1,
         1.0f,
         0.0f,
         3.0f},
        {"a rail command without offset counts for nothing",
         {{TrackPositionCode, "1025"}, {RailCode, "1"}, {RailTypeCode, "1;7"}, {RailCode, "1;3"}},
         0,
         0.0f,
         1,
         1.0f,
         0.0f,
         3.0f},
        {"not beyond the next boundary",
         {{TrackPositionCode, "1025"}, {TrackPositionCode, "1050"}, {RailCode, "1;9"}},
         0,
         0.5f,
         1,
         1.0f,
         0.5f,
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RandomizerState& s = start(c.ahead);
        // Exact equality of floats holds here because the expected value comes from the same
        // single-precision subtraction and division.
        EXPECT_EQ(computeBlockTurn(s, 1000, c.fromRail, c.fromX, c.toRail, c.toX),
                  (c.xTo - c.xFrom) / 25.0f);
        // Looking ahead must leave the cursor where it was, since the walk still has to handle the
        // lines that were looked at.
        EXPECT_EQ(s.listing.position(), 0);
    }
}

// ---- Block geometry at a switch --------------------------------------------------------------

class PathTurnsGeometry : public PathTest {
  protected:
    // A switch from rail 0 onto rail 1 at `position`, rail 1 at x 0 here and at `nextX` at the
    // next boundary; returns what the block geometry writes.
    std::string switchAt(int position, const char* nextX, bool switched = true) {
        // The only offset ahead is the one at the next boundary, so the slope is nextX / 25. Each
        // call starts a fresh state, so output() holds the text of this block alone.
        RandomizerState& s = start({{TrackPositionCode, std::to_string(position + 25)},
                                    {RailCode, std::string("1;") + nextX}});
        s.currentPosition = position;
        s.paths.pathRail = 1;
        s.paths.switchedThisBlock = switched;
        writeBlockGeometry(s);
        return output();
    }
};

// The advance marker needs a position above 0 once 800 is taken off: 500 and 800 give -300 and 0
// and get none, 825 gives 25 and gets one. After it the line has moved to 25, so "\r\n825," must
// come back to the turnout before its own marker is written. Without an advance marker the
// turnout's marker simply follows the turn.
TEST_F(PathTurnsGeometry, TurnoutMarkersAnnounceTheTurnoutOnlyWhereTheTrackReachesBack) {
    struct Case {
        int position;
        const char* nextX;
        std::string written;
    };
    const std::string right = turnText(0.16f);
    const std::string left = turnText(-0.16f);
    const Case cases[] = {
        {500, "4", right + ".marker " + AtTurnout + ";800,.curve 0;0,"},
        {800, "4", right + ".marker " + AtTurnout + ";800,.curve 0;0,"},
        {825, "4",
         right + markerText(25, Ahead, 800) + "\r\n825,.marker " + AtTurnout + ";800,.curve 0;0,"},
        {1000, "-4",
         left + markerText(200, AheadLeft, 800) + "\r\n1000,.marker " + AtTurnoutLeft +
             ";800,.curve 0;0,"},
        // A turn below 0.01 is not announced.
        {1000, "0.2", turnText(0.2f / 25.0f) + ".curve 0;0,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.position << " " << c.nextX);
        EXPECT_EQ(switchAt(c.position, c.nextX), c.written);
        // turnActive records that the curve was replaced by ".curve 0;0,". A later straight block
        // relies on it to know that the curve has to be put back, even where the turn was too
        // small to be announced.
        EXPECT_TRUE(state->turns.turnActive);
        // The slope is kept for the next block, whose turn is the change from it: in the whole
        // walk below a slope of 0.16 followed by 0 gives ".turn -0.160000,".
        EXPECT_EQ(state->turns.lastTurnSlope, state->turns.turnSlope);
    }
    // Without a switch in this block there is nothing to announce.
    EXPECT_EQ(switchAt(1000, "4", false), right + ".curve 0;0,");
}

// A marker comes back when it stands at least 1600 before the turnout. 4600 - 3000 is exactly 1600
// and is kept, while 4500 - 3000 = 1500 and 4000 - 2401 = 1599 are dropped. Those that come back
// keep the order in which they were read.
TEST_F(PathTurnsGeometry, HeldBackMarkersComeBackOrAreDroppedByTheirDistance) {
    struct Held {
        const char* file;
        int position;
        int distance;
    };
    struct Case {
        int turnout;
        std::vector<Held> held;  // in the order they were read
        std::vector<Held> writtenBack;
    };
    const std::vector<Case> cases = {
        {4600, {{"sign.png", 3000, 100}}, {{"sign.png", 3000, 100}}},
        {4500, {{"sign.png", 3000, 100}}, {}},
        {4000,
         {{"a.png", 1000, 50}, {"b.png", 2000, 60}, {"c.png", 2401, 70}},
         {{"a.png", 1000, 50}, {"b.png", 2000, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turnout);
        RandomizerState& s =
            start({{TrackPositionCode, std::to_string(c.turnout + 25)}, {RailCode, "1;4"}});
        // The order of the pushes matters: file, position, distance, as handleMarker leaves them.
        // Each marker takes three entries, and a different order would mix up the values when they
        // are taken out.
        for (const Held& held : c.held) {
            s.turns.deferredMarkers.pushText(held.file);
            s.turns.deferredMarkers.pushInt(held.position);
            s.turns.deferredMarkers.pushInt(held.distance);
        }
        s.currentPosition = c.turnout;
        s.paths.pathRail = 1;
        s.paths.switchedThisBlock = true;
        writeBlockGeometry(s);
        std::string expected = turnText(0.16f);
        for (const Held& held : c.writtenBack)
            expected += markerText(held.position, held.file, held.distance);
        // The advance marker follows those written back, and a single return to the turnout's
        // position serves them all.
        expected += markerText(c.turnout - 800, Ahead, 800) + "\r\n" + std::to_string(c.turnout) +
                    ",.marker " + AtTurnout + ";800,.curve 0;0,";
        EXPECT_EQ(output(), expected);
        // Dropped markers leave the stack too, otherwise a later turnout would meet them again.
        EXPECT_TRUE(s.turns.deferredMarkers.empty());
    }
}

// At 500 there is no advance marker, yet the marker written back has already moved the line to
// -1200. The turnout must therefore open its line anew, or its marker would land at -1200. A
// negative position is needed to get here, as only markers at -1100 or before are 1600 away from
// 500.
TEST_F(PathTurnsGeometry, AMarkerWrittenBackBeforeAnEarlyTurnoutLeavesTheLineToTheTurnout) {
    RandomizerState& s = start({{TrackPositionCode, "525"}, {RailCode, "1;4"}});
    s.turns.deferredMarkers.pushText("m.png");
    s.turns.deferredMarkers.pushInt(-1200);
    s.turns.deferredMarkers.pushInt(10);
    s.currentPosition = 500;
    s.paths.pathRail = 1;
    s.paths.switchedThisBlock = true;
    writeBlockGeometry(s);
    EXPECT_EQ(output(), turnText(0.16f) + markerText(-1200, "m.png", 10) + "\r\n500,.marker " +
                            AtTurnout + ";800,.curve 0;0,");
}

// ---- Curves and turns of the route folded into the path's turns -------------------------------

TEST_F(PathTurnsGeometry, ARunningCurveAddsItsDirectionChangeOverTheBlock) {
    RandomizerState& s = start({{TrackPositionCode, "1025"}, {RailCode, "1;4"}});
    s.currentPosition = 1000;
    s.paths.pathRail = 1;
    s.turns.curveRadius = 600;
    writeBlockGeometry(s);
    const double angle = 25.0 / 600.0;
    // The curve turns by its arc over the radius, 25 / 600 = 0.04167 radians, and the tangent of
    // that angle is added to the path's own slope: 0.16 + 0.04169 gives about 0.20169. The fixed
    // curve is then switched off, since the turn already contains it.
    const float turn = static_cast<float>(0.16f + std::sin(angle) / std::cos(angle));
    EXPECT_EQ(output(), turnText(turn) + ".curve 0;0,");
}

// Only the first turn and the first curve at the boundary count, so 0.3 and the radius 200 have no
// part in the result, yet all four lines are taken out of the listing. Left in place, they would
// be applied a second time when the walk reached them.
TEST_F(PathTurnsGeometry, ACurveAndTurnsAtTheBoundaryAreFoldedInAndRemoved) {
    RandomizerState& s = start({{TurnCode, "0.05"},
                                {CurveCode, "1000;50"},
                                {TurnCode, "0.3"},
                                {CurveCode, "200;10"},
                                {TrackPositionCode, "1025"},
                                {RailCode, "1;4"}});
    s.currentPosition = 1000;
    s.paths.pathRail = 1;
    s.turns.curveRadius = 600;
    s.turns.curveCant = 20;
    writeBlockGeometry(s);
    // Half the block, 12.5, is reckoned with the old radius 600 and half with the new radius 1000:
    // 0.16 + 0.05 + 0.02084 + 0.01250 is about 0.24334. The sum goes back to float after each step
    // so that the rounding matches the printed digits.
    float turn = 0.16f + 0.05f;
    turn = static_cast<float>(turn + 12.5 / (600.0 * std::cos(12.5 / 600.0)));
    turn = static_cast<float>(turn + 12.5 / (1000.0 * std::cos(12.5 / 1000.0)));
    EXPECT_EQ(output(), turnText(turn) + ".curve 0;0,");
    EXPECT_EQ(s.turns.curveRadius, 1000);
    EXPECT_EQ(s.turns.curveCant, 50);
    // A removed line becomes a bare line feed and keeps its place, so the indexes of the lines
    // after it stay valid: the rail line is still number 5.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.listing.line(i), "\n") << i;
    EXPECT_EQ(s.listing.code(5), RailCode);
}

TEST_F(PathTurnsGeometry, TheCurveIsRestoredOnceThePathRunsStraight) {
    struct Case {
        std::vector<Line> ahead;
        std::string written;
    };
    // With no curve line at this position the remembered radius and cant are written. A curve line
    // there sets the curve itself when the walk reaches it, so writing the old one first would be
    // pointless and nothing comes out.
    const std::vector<Case> cases = {
        {{{TrackPositionCode, "1025"}}, ".curve 600;40,"},
        {{{CurveCode, "900;0"}, {TrackPositionCode, "1025"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        RandomizerState& s = start(c.ahead);
        s.currentPosition = 1000;
        s.turns.turnActive = true;
        s.turns.curveRadius = 600;
        s.turns.curveCant = 40;
        writeBlockGeometry(s);
        EXPECT_EQ(output(), c.written);
        EXPECT_FALSE(s.turns.turnActive);
        EXPECT_EQ(s.listing.code(0), c.ahead.front().code);  // nothing removed
    }
}

TEST_F(PathTurnsGeometry, RailZeroTakesTheTypeOfARailTypeLineWithTwoValues) {
    struct Case {
        const char* arguments;
        int type;
    };
    // Only "0;3" names rail 0 and has exactly two values. A third value, another rail or a missing
    // type leaves the 8 set beforehand.
    const Case cases[] = {{"0;3", 3}, {"0;3;1", 8}, {"2;3", 8}, {"0", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        RandomizerState& s = start({{RailTypeCode, c.arguments}, {TrackPositionCode, "1025"}});
        s.currentPosition = 1000;
        s.paths.pathRail = 1;
        // The same rail before and now means no switch, and with no offsets ahead the slope is 0,
        // so the block writes nothing and only the type can change.
        s.paths.previousPathRail = 1;
        s.paths.slots[0].railType = 8;
        writeBlockGeometry(s);
        EXPECT_EQ(s.paths.slots[0].railType, c.type);
        EXPECT_EQ(output(), "");
    }
}

// ---- Markers ---------------------------------------------------------------------------------

TEST_F(PathTurns, MarkersAreHeldBackOnlyWhilePathsArePossible) {
    // Zero and negative chances both count as no paths, and 1 is already enough to hold markers
    // back.
    for (const int chance : {0, -5, 1, 20}) {
        SCOPED_TRACE(chance);
        world.options.pathChancePercent = chance;
        RandomizerState& s = start();
        s.currentPosition = 1250;
        setLine("board.png;300");
        handleMarker(s, s.lineFields);
        if (chance > 0) {
            EXPECT_FALSE(s.writeThisLine);
            EXPECT_TRUE(s.lineFields.empty());
            // Values come off the stack last first, so the distance precedes the position and the
            // file. The position is stored because the marker's own line will have been passed by
            // the time it is written.
            EXPECT_EQ(s.turns.deferredMarkers.popInt(0), 300);
            EXPECT_EQ(s.turns.deferredMarkers.popInt(0), 1250);
            EXPECT_EQ(s.turns.deferredMarkers.popText(), "board.png");
        } else {
            EXPECT_TRUE(s.writeThisLine);
            EXPECT_EQ(lineValues(), "board.png;300");
            EXPECT_TRUE(s.turns.deferredMarkers.empty());
        }
    }
}

// ---- Whole walks -----------------------------------------------------------------------------

class PathTurnsRoute : public PathTest {
  protected:
    // With a chance of 100 the switch offered in the listing is taken, which lets the test state
    // the route word for word.
    PathTurnsRoute() { world.options.pathChancePercent = 100; }
};

TEST_F(PathTurnsRoute, ASideRailTakenAtASwitchIsFollowedByTurnsAndTheCurveComesBack) {
    for (const bool curveAtTheEnd : {false, true}) {
        SCOPED_TRACE(curveAtTheEnd);
        std::vector<Line> lines = {
            {TrackPositionCode, "975"},  {AnnotationCode, "1;0;1"},   {TrackPositionCode, "1000"},
            {RailStartCode, "1;0;0"},    {TrackPositionCode, "1025"}, {RailCode, "1;4;0"},
            {TrackPositionCode, "1050"}, {RailCode, "1;4;0"},         {MarkerCode, "km.png;100"},
            {TrackPositionCode, "1075"},
        };
        if (curveAtTheEnd) lines.insert(lines.begin() + 7, {CurveCode, "700;30"});
        const std::string route = runRoute(lines);
        const std::string restored = curveAtTheEnd ? ".curve 700;30," : ".curve 0;0,";
        // The switch at 1000 climbs 4 over 25, so the turn is 0.16, and at 1025 the slope falls to
        // 0, which takes the 0.16 back. From then on offsets are given as seen from the rail
        // followed, so 4 becomes -4, and a zero with its sign changed prints as -0.000000. The
        // marker read at 1050 meets no further turnout and so comes out after the developer line.
        EXPECT_EQ(route,
                  "\r\n975,"
                  "\r\n1000,.railend 1;0.000000;0.000000,.railstart 1;-0.000000;-0.000000;0,"
                  ".wallend 1,.dikeend 1,.poleend 1,.wallend 0,.dikeend 0,.poleend 0,"
                  ".turn 0.160000," +
                      markerText(200, Ahead, 800) + "\r\n1000,.marker " + AtTurnout +
                      ";800,.curve 0;0,.railtype 0;0,"
                      "\r\n1025,.turn -0.160000,.rail 1;-4.000000;0.000000;0,.railtype 0;0,"
                      "\r\n1050," +
                      restored +
                      ".rail 1;-4.000000;0.000000;0,.railtype 0;0,"
                      "\r\n1075," +
                      path_test::DeveloperLine + markerText(1050, "km.png", 100));
    }
}

}  // namespace
}  // namespace zendrik
