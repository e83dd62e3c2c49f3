#include "randomizer/alternative_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "listing/command_listing.h"
#include "model/command_codes.h"
#include "path_test_support.h"
#include "randomizer/leading_value_cache.h"
#include "randomizer/listing_builder.h"
#include "randomizer/listing_lookahead.h"

namespace zendrik {
namespace {

using testing::randomListingLine;

using path_test::Line;
using path_test::nextDraw;
using path_test::PathTest;

// ---- Handlers of single lines -------------------------------------------------------------

class AlternativePathsHandlers : public PathTest {};

TEST_F(AlternativePathsHandlers, FreeObjectDefinitionLowerCasesNamesAndFlagsTrains) {
    struct Case {
        const char* arguments;
        const char* written;
        int flaggedIndex;  // -1: no flag may be set
    };
    const Case cases[] = {
        {"5;Objects\\RedCar.X", "5;objects\\redcar.x", 5},
        {"6;trees\\Oak.x", "6;trees\\oak.x", -1},
        {"7;a\\SD40-2.b3d;b\\Coach.x", "7;a\\sd40-2.b3d;b\\coach.x", 7},
        {"65535;ZUG.csv", "65535;zug.csv", 65535},
        {"65536;Train.x", "65536;train.x", -1},
        {"-1;Train.x", "-1;train.x", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        start();
        setLine(c.arguments);
        handleFreeObjectDefinition(*state, state->lineFields);
        EXPECT_EQ(lineValues(), c.written);
        EXPECT_EQ(state->paths.staticTrainFlags.count(), c.flaggedIndex < 0 ? 0u : 1u);
        if (c.flaggedIndex >= 0) {
            EXPECT_TRUE(
                state->paths.staticTrainFlags.test(static_cast<std::size_t>(c.flaggedIndex)));
        }
    }
}

TEST_F(AlternativePathsHandlers, RailCommandsAreWrittenRelativeToThePathRail) {
    struct Case {
        int pathRail;
        bool switched;
        int code;
        const char* arguments;
        const char* written;  // "" when the line is dropped
    };
    const Case cases[] = {
        // On the main track: rail 0 itself is negated and takes rail 0's recorded type.
        {0, false, RailCode, "0;1.5;0.5;4", ".rail 0;-1.500000;0.500000;3,"},
        {0, false, RailCode, "3;5;1;2", ".rail 3;4.000000;1.000000;2,"},
        // A rail end writes all four values, missing ones from the rail's slot; so does a line
        // without fields, for rail 0.
        {0, false, RailEndCode, "2", ".railend 2;-3.000000;0.250000;6,"},
        {0, false, RailStartCode, "", ".railstart 0;-1.000000;0.000000;3,"},
        // Rails beyond 15 are not followed: written as read, the index as an integer.
        {0, false, RailCode, "16;3.5;0;1", ".rail 16;3.5;0;1,"},
        {0, false, RailStartCode, "16.7;x", ".railstart 16;x,"},
        {0, false, RailCode, "-1", ".rail -1,"},
        // Fields after the fourth follow the values as read.
        {0, false, RailCode, "3;5;1;2;a;;b", ".rail 3;4.000000;1.000000;2;a;;b,"},
        // On side rail 2: rail 2 stands for the route's rail 0, the others are seen from rail 2.
        {2, false, RailCode, "2;-2;0;9", ".rail 2;2.000000;0.000000;3,"},
        {2, false, RailCode, "3;5;1;2", ".rail 3;7.000000;1.000000;2,"},
        {2, true, RailCode, "2;-2;0;9", ""},
        {2, true, RailCode, "3;5;1;2", ".rail 3;7.000000;1.000000;2,"},
        // An empty value takes the slot's, a long one is read whole.
        {0, false, RailCode, "2;;0.5", ".rail 2;-3.000000;0.500000;6,"},
        {0, false, RailCode, "3;12345678.25;1", ".rail 3;12345677.000000;1.000000;0,"},
    };
    // Taken from the lookaheads' reading of the line, the values are the same, whether the
    // reading has parsed them already or not.
    enum class Reading { None, Fresh, Parsed };
    for (const Reading reading : {Reading::None, Reading::Fresh, Reading::Parsed})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(reading) << ": " << c.arguments);
            RandomizerState& s = start();
            s.paths.slots[0].railType = 3;
            s.paths.slots[0].x = 1.0f;
            s.paths.slots[2] = RailSlot{.x = -2.0f, .y = 0.25f, .railType = 6};
            s.paths.pathRail = c.pathRail;
            s.paths.previousPathRail = c.pathRail;
            s.paths.switchedThisBlock = c.switched;
            setLine(c.arguments);
            LeadingValues values;
            values.reset(line.text());
            if (reading == Reading::Parsed && values.has(1)) {
                (void)values.firstOr(-1);
                (void)values.secondOr(-1.0f);
            }
            handleRailCommand(s, line.text(), c.code, reading == Reading::None ? nullptr : &values);
            EXPECT_EQ(output(), c.written);
            EXPECT_EQ(s.writeThisLine, *c.written != '\0');
        }
}

TEST_F(AlternativePathsHandlers, RailCommandsKeepTheSlotsUpToDate) {
    RandomizerState& s = start();
    s.paths.pathRail = 2;
    s.paths.slots[2] = RailSlot{.x = 4.0f, .y = 1.0f, .railType = 1};
    setLine("2;9;9;9");
    handleRailCommand(s, line.text(), RailStartCode);
    // The path rail's slot keeps the offsets it had.
    EXPECT_EQ(s.paths.slots[2].x, 4.0f);
    EXPECT_EQ(s.paths.slots[2].railType, 1);
    EXPECT_TRUE(s.paths.activeRails[2]);
    EXPECT_TRUE(s.paths.seenThisBlock[2]);
    setLine("5;7.5;0.5;3");
    handleRailCommand(s, line.text(), RailCode);
    EXPECT_EQ(s.paths.slots[5].x, 7.5f);
    EXPECT_EQ(s.paths.slots[5].y, 0.5f);
    EXPECT_EQ(s.paths.slots[5].railType, 3);
    EXPECT_TRUE(s.paths.activeRails[5]);
    setLine("5");
    handleRailCommand(s, line.text(), RailEndCode);
    EXPECT_FALSE(s.paths.activeRails[5]);
    EXPECT_EQ(s.paths.slots[5].x, 7.5f);
}

TEST_F(AlternativePathsHandlers, RailTypeIsDroppedOnASidePathUnlessARailOfItsOwnWasSeen) {
    struct Case {
        int pathRail;
        int previousPathRail;
        bool seen;
        const char* arguments;
        const char* written;
        bool writeLine;
    };
    const Case cases[] = {
        {0, 0, false, "3;7", "3;7", true},   {2, 2, true, "3;7", "3;7", true},
        {2, 2, false, "3;7", "3;7", false},  {2, 2, true, "2;7", "2;7", false},
        {0, 2, true, "2;7", "2;7", false},   {0, 2, true, "0;7", "0;7", false},
        {2, 2, false, "16;7", "16;7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.pathRail << "/" << c.previousPathRail << " " << c.arguments);
        RandomizerState& s = start();
        s.paths.pathRail = c.pathRail;
        s.paths.previousPathRail = c.previousPathRail;
        if (c.seen) s.paths.seenThisBlock.set();
        setLine(c.arguments);
        handleRailType(s, s.lineFields);
        EXPECT_EQ(lineValues(), c.written);
        EXPECT_EQ(s.writeThisLine, c.writeLine);
        const int rail = textToInt(c.arguments);
        if (rail < RailCount) {
            EXPECT_EQ(s.paths.slots[static_cast<std::size_t>(rail)].railType, 7);
        }
    }
}

TEST_F(AlternativePathsHandlers, FormAndCrackWriteTheSmallerRailFirst) {
    struct Case {
        int pathRail;
        const char* arguments;
        const char* written;
    };
    const Case cases[] = {
        {0, "3;1;4", "1;3;4"},
        {0, "1;3;4", "1;3;4"},
        {0, "3;L;4", "3;L;4"},
        {0, "3;-1", "3;-1"},
        {2, "0;5", "2;5"},
        {2, "5;0", "2;5"},
        {2, "2;1", "0;1"},
        {2, "1;2", "0;1"},
        {2, "4;3", "3;4"},
        // A second rail written otherwise than "%d" prints it: kept as written unless it
        // changes, and ordered by its number. A lone rail gets an empty second value.
        {2, "3;00", "2;3"},
        {0, "5;2x;4", "2x;5;4"},
        {0, "1;2x", "1;2x"},
        {0, "3", "3;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pathRail << " " << c.arguments);
        RandomizerState& s = start();
        s.paths.pathRail = c.pathRail;
        setLine(c.arguments);
        handleFormOrCrack(s, s.lineFields);
        EXPECT_EQ(lineValues(), c.written);
    }
}

TEST_F(AlternativePathsHandlers, SideStructuresAreRecordedAndRenumbered) {
    RandomizerState& s = start();
    s.paths.pathRail = 2;
    struct Step {
        int code;
        const char* arguments;
        const char* written;
    };
    const Step steps[] = {
        {PoleCode, "0", "2;0;0;50;0"},  {PoleCode, "3;2;1;25;4", "3;2;1;25;4"},
        {WallCode, "2;-1;7", "0;-1;7"}, {DikeCode, "0;1;3", "2;1;3"},
        {WallCode, "17;1;1", "17;1;1"}, {PoleEndCode, "3", "3"},
        {DikeEndCode, "0", "2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.arguments);
        setLine(step.arguments);
        handleSideStructure(s, s.lineFields, step.code);
        EXPECT_EQ(lineValues(), step.written);
    }
    EXPECT_EQ(s.paths.slots[0].pole3, 50);
    EXPECT_EQ(s.paths.slots[0].pole4, 0);
    EXPECT_EQ(s.paths.slots[3].pole1, 2);
    EXPECT_EQ(s.paths.slots[3].pole4, -1);
    EXPECT_EQ(s.paths.slots[2].wall1, -1);
    EXPECT_EQ(s.paths.slots[2].wall2, 7);
    EXPECT_EQ(s.paths.slots[0].dike2, -1);
    EXPECT_EQ(s.paths.slots[0].dike1, 1);
}

TEST_F(AlternativePathsHandlers, StaticTrainsOnTheNewPathFollowTheMode) {
    struct Case {
        int mode;
        const char* arguments;
        const char* written;
        bool writeLine;
    };
    // Path on rail 2 at x 4; object 7 is a train, object 8 is not.
    const Case cases[] = {
        // Within 1 metre of the new path, at height 0: x becomes the distance.
        {LeaveStaticTrains, "0;7;3.5;0;90", "2;7;0.500000;0;90", true},
        {RemoveStaticTrains, "0;7;3.5;0;90", "2;7;0.500000;0;90", false},
        {RelocateStaticTrains, "0;7;3.5;0;90", "0;7;0.500000;0;90", true},
        {RelocateStaticTrains, "2;7;0.5", "2;7;0.500000;0", true},
        {RelocateStaticTrains, "3;7;0.5", "3;7;0.000000;0", true},
        // At 1 metre or more, or above the ground, it stays; its height is written as 0.
        {RemoveStaticTrains, "0;7;5;0", "2;7;5.000000;0", true},
        {RemoveStaticTrains, "0;7;5.5;0", "2;7;5.500000;0", true},
        {RemoveStaticTrains, "0;7;3.5;0.3", "2;7;3.500000;0", true},
        {LeaveStaticTrains, "0;7;2.5;0", "2;7;2.500000;0", true},
        // Not a train, or a rail that is not followed: only the rail map.
        {RemoveStaticTrains, "0;8;3.5;0", "2;8;3.5;0", true},
        {RemoveStaticTrains, "16;7;3.5;0", "16;7;3.5;0", true},
        {RemoveStaticTrains, "0;70000;3.5;0", "2;70000;3.5;0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.arguments);
        RandomizerState& s = start();
        world.options.alternativePathMode = c.mode;
        s.paths.pathRail = 2;
        s.paths.slots[2].x = 4.0f;
        s.paths.slots[3].x = 3.5f;
        s.paths.staticTrainFlags.set(7);
        setLine(c.arguments);
        handleFreeObject(s, s.lineFields);
        EXPECT_EQ(lineValues(), c.written);
        EXPECT_EQ(s.writeThisLine, c.writeLine);
    }
}

TEST_F(AlternativePathsHandlers, StaticTrainsOnTheMainTrackAreLeftAlone) {
    RandomizerState& s = start();
    world.options.alternativePathMode = RemoveStaticTrains;
    s.paths.staticTrainFlags.set(7);
    setLine("0;7;0.5;0.3;x");
    handleFreeObject(s, s.lineFields);
    EXPECT_EQ(lineValues(), "0;7;0.5;0.3;x");
    EXPECT_TRUE(s.writeThisLine);
}

// Free objects on a side path, forms and cracks read from their lines are written as their
// handlers and the stack writer give them, for whole lines of awkward fields and damaged lines,
// on the main track and on a side rail; a static train on a modelled rail is left to the
// handler, with nothing written.
TEST_F(AlternativePathsHandlers, LinesWrittenWithoutTheStackAreWrittenAsTheHandlersGiveThem) {
    const std::vector<std::string> values = {"",      "0",   "2",  "7",      "007",
                                             "-1",    "16",  "3x", "2a",     "x",
                                             "70000", "3.5", "\t", "a\r\nb", std::string(300, 'q')};
    const std::string alphabet = std::string("\r\n\t\x1F\x1E !\"#0127;") + '\0';
    std::mt19937 random(23);
    for (int round = 0; round < 6000; ++round) {
        const int code = round % 3 == 0 ? FreeObjCode : round % 3 == 1 ? FormCode : CrackCode;
        const std::string line =
            randomListingLine(random, code, round % 5 != 0, values, 6, alphabet, 20);
        const int pathRail = code == FreeObjCode || round % 2 == 0 ? 2 : 0;
        SCOPED_TRACE(::testing::Message()
                     << code << " " << pathRail << " " << ::testing::PrintToString(line));
        const auto fresh = [&]() -> RandomizerState& {
            RandomizerState& s = start();
            s.paths.pathRail = pathRail;
            s.paths.staticTrainFlags.set(7);
            s.outputBuffer.putText("x");
            s.writeThisLine = true;
            return s;
        };
        RandomizerState& s = fresh();
        bool fromLine = true;
        if (code == FreeObjCode)
            fromLine = handleFreeObjectLine(s, line);
        else
            handleFormOrCrackLine(s, line, code);
        const std::string written(s.outputBuffer.text());
        if (code == FreeObjCode) {
            // The rail and the object as the handler pops them.
            FieldStack probe;
            probe.loadFields(line);
            const int rail = probe.popInt(0);
            const bool staticTrain = probe.popInt(0) == 7 && rail >= 0 && rail < RailCount;
            EXPECT_EQ(fromLine, !staticTrain);
        }
        if (!fromLine) {
            EXPECT_EQ(written, "x");
            continue;
        }
        RandomizerState& t = fresh();
        t.lineFields.loadFields(line);
        if (code == FreeObjCode)
            handleFreeObject(t, t.lineFields);
        else
            handleFormOrCrack(t, t.lineFields);
        if (t.writeThisLine) writeRouteCommand(t.outputBuffer, code, t.lineFields);
        EXPECT_EQ(written, std::string(t.outputBuffer.text()));
    }
}

TEST_F(AlternativePathsHandlers, DopplerOffsetsAreRelativeToRailZero) {
    RandomizerState& s = start();
    s.paths.pathRail = 2;
    s.paths.slots[0].x = 1.0f;
    s.paths.slots[0].y = 0.5f;
    s.paths.slots[2].x = 9.0f;
    setLine("horn.wav;3;1");
    handleDoppler(s, s.lineFields);
    EXPECT_EQ(lineValues(), "horn.wav;2.000000;0.500000");
    setLine("horn.wav;3");
    handleDoppler(s, s.lineFields);
    EXPECT_EQ(lineValues(), "horn.wav;2.000000;-0.500000");
}

// ---- Block boundaries and the rail refresh ---------------------------------------------------

TEST_F(AlternativePathsHandlers, OneBoundaryIsInsertedIntoALongGap) {
    constexpr int NoBoundary = 1;
    struct Case {
        int pathRail;
        int previousPathRail;
        int previous;
        int current;
        int boundary;  // NoBoundary: none
    };
    const Case cases[] = {
        {2, 2, 1000, 1100, 1075},  // on a side rail: the last boundary before the new position
        {2, 0, 1000, 1100, 1075},
        {0, 2, 1000, 1100, 1025},  // back on rail 0: the first boundary after the old one
        {0, 2, 1010, 1100, 1025},
        {2, 2, 1000, 1026, 1025},
        {2, 2, 1000, 1025, NoBoundary},  // no gap of more than one block
        {0, 0, 1000, 1100, NoBoundary},  // the main track needs none
        {2, 2, 2147483000, 2147483647, 2147483625},
        {0, 2, -2147483647 - 1, 2147483647, -2147483600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.previous << " -> " << c.current);
        RandomizerState& s = start({{TrackPositionCode, "1"}, {TrackPositionCode, "2"}});
        std::string_view line;
        s.listing.readLine(line);
        s.paths.pathRail = c.pathRail;
        s.paths.previousPathRail = c.previousPathRail;
        s.previousPosition = c.previous;
        s.currentPosition = c.current;
        insertBlockBoundary(s);
        if (c.boundary == NoBoundary) {
            EXPECT_EQ(s.pendingPosition, -1);
            EXPECT_EQ(s.currentPosition, c.current);
            EXPECT_EQ(s.listing.position(), 1);
        } else {
            EXPECT_EQ(s.pendingPosition, c.current);
            EXPECT_EQ(s.currentPosition, c.boundary);
            EXPECT_EQ(s.listing.position(), 0);  // the position line is read again
        }
    }
}

TEST_F(AlternativePathsHandlers, RailRefreshRestatesRailsNotSeenInTheBlock) {
    RandomizerState& s = start();
    s.paths.pathRail = 2;
    s.paths.slots[0].railType = 4;
    s.paths.slots[2] = RailSlot{.x = 4.0f, .y = 1.0f, .railType = 1};
    s.paths.slots[3] = RailSlot{.x = 8.0f, .y = 1.5f, .railType = 5};
    s.paths.slots[5] = RailSlot{.x = -3.0f, .railType = 6};
    s.paths.slots[15] = RailSlot{.x = 1.0f, .railType = 2};
    s.paths.activeRails = 0b1000'0000'0010'1100;
    s.paths.seenThisBlock[5] = true;
    s.paths.slots[7] = RailSlot{.x = 9.0f};
    refreshRails(s);
    // The active rails in rising order, then the rail types.
    EXPECT_EQ(output(),
              ".rail 3;4.000000;0.500000;5,.rail 15;-3.000000;-1.000000;2,"
              ".railtype 0;1,.railtype 2;4,");
}

// ---- Lookahead over the listing ------------------------------------------------------------

TEST_F(AlternativePathsHandlers, ScanRailAheadAppliesTheFirstOrAllCommands) {
    const std::vector<Line> lines = {
        {RailTypeCode, "3;9"}, {RailCode, "2;1;1;1"},     {RailCode, "3;4;0.5"}, {RailCode, "3"},
        {RailEndCode, "3;6"},  {TrackPositionCode, "25"}, {RailCode, "3;99"},
    };
    RailSlot first;
    EXPECT_EQ(scanRailAhead(start(lines), 3, first, false), RailCode);
    EXPECT_EQ(first.railType, 9);  // a rail type does not end the first-only scan
    EXPECT_EQ(first.x, 4.0f);
    EXPECT_EQ(first.y, 0.5f);
    RailSlot all;
    EXPECT_EQ(scanRailAhead(*state, 3, all, true), RailEndCode);
    EXPECT_EQ(all.x, 6.0f);  // the lone "3" is no command for the rail; nothing past 25
    EXPECT_EQ(all.y, 0.5f);
    RailSlot none;
    EXPECT_EQ(scanRailAhead(*state, 4, none, true), -1);
    EXPECT_EQ(state->listing.position(), 0);
    // A rail type of any rail up to the next position line is noted, as CodesAhead tells it.
    for (const int from : {0, 1, 5, 6}) {
        SCOPED_TRACE(from);
        state->listing.setPosition(from);
        bool railTypeSeen = false;
        RailSlot any;
        (void)scanRailAhead(*state, 7, any, true, &railTypeSeen);
        EXPECT_EQ(railTypeSeen, CodesAhead(state->listing).has(RailTypeCode));
        EXPECT_EQ(railTypeSeen, from == 0);
    }
}

TEST_F(AlternativePathsHandlers, FindCommandAheadRemovesEveryLineOfItsCode) {
    const std::vector<Line> lines = {
        {CurveCode, "300;20"},     {RailTypeCode, "1;2"}, {CurveCode, "0"},
        {TrackPositionCode, "25"}, {CurveCode, "500"},
    };
    RandomizerState& s = start(lines);
    TokenStack found;
    EXPECT_TRUE(findCommandAhead(s, RailTypeCode, found, false, 1));
    EXPECT_EQ(found.count(), 2);
    found.clear();
    EXPECT_FALSE(findCommandAhead(s, RailTypeCode, found, false, 0));
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(findCommandAhead(s, CurveCode, found, true, AnyFirstValue));
    EXPECT_EQ(found.popInt(0), 300);
    EXPECT_EQ(found.popInt(0), 20);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(s.listing.line(0), "\n");
    EXPECT_EQ(s.listing.line(2), "\n");
    EXPECT_EQ(s.listing.code(4), CurveCode);  // beyond the next position line
    EXPECT_FALSE(findCommandAhead(s, CurveCode, found, true, AnyFirstValue));
    EXPECT_EQ(s.listing.position(), 0);
}

TEST_F(AlternativePathsHandlers, CodesAheadAreThoseUpToTheNextPositionLine) {
    const std::vector<Line> lines = {
        {CurveCode, "300;20"}, {RailCode, "1;2"},     {TrackPositionCode, "25"},
        {TurnCode, "0.1"},     {RailTypeCode, "1;2"},
    };
    RandomizerState& s = start(lines);
    CodesAhead ahead(s.listing);
    EXPECT_TRUE(ahead.has(CurveCode));
    EXPECT_TRUE(ahead.hasRailCommand());
    // Beyond the position line, and no code at all.
    EXPECT_FALSE(ahead.has(TurnCode));
    EXPECT_FALSE(ahead.has(RailTypeCode));
    EXPECT_FALSE(ahead.has(TrackPositionCode));
    EXPECT_FALSE(ahead.has(-22));
    // Gathered once: a removed line may still be told as there, which costs only a lookahead
    // that finds nothing.
    TokenStack found;
    EXPECT_TRUE(findCommandAhead(s, CurveCode, found, true, AnyFirstValue));
    EXPECT_TRUE(ahead.has(CurveCode));
    EXPECT_FALSE(findCommandAhead(s, CurveCode, found, true, AnyFirstValue));
    // From a cursor on the position line the group is empty.
    s.listing.setPosition(2);
    CodesAhead atPosition(s.listing);
    EXPECT_FALSE(atPosition.has(CurveCode));
    EXPECT_FALSE(atPosition.hasRailCommand());
}

// ---- The path decision -----------------------------------------------------------------------

class AlternativePathsDecision : public PathTest {};

TEST_F(AlternativePathsDecision, DrawsChooseTheRailAndWhetherToMove) {
    struct Case {
        const char* name;
        std::vector<int> annotated;  // in the order of the annotations
        int chance;
    };
    const Case cases[] = {
        {"chance 100 with a way to stay", {0, 2}, 100},
        {"chance 0 with a way to stay", {0, 2}, 0},
        {"chance 0 with no way to stay", {2}, 0},
        {"chance 50, two rails", {0, 2, 3}, 50},
        {"chance 100, rails beyond 15 only make staying possible", {16, 3}, 100},
        {"chance 100, nothing to move to", {0, -1}, 100},
    };
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", seed " << seed);
            world.random.seed(seed);
            world.options.pathChancePercent = c.chance;
            RandomizerState& s = start();
            for (int rail : c.annotated) s.paths.candidateRails.push_back(rail);
            decidePath(s);

            // Expected, from the generator's formula: candidates in popping order.
            std::vector<int> candidates;
            bool canStay = false;
            for (auto it = c.annotated.rbegin(); it != c.annotated.rend(); ++it) {
                if (*it == 0 || *it < 0 || *it > 15)
                    canStay = true;
                else
                    candidates.push_back(*it);
            }
            std::uint32_t expectedSeed = seed;
            int expected = 0;
            if (!candidates.empty())
                expected = candidates[static_cast<std::size_t>(nextDraw(expectedSeed)) %
                                      candidates.size()];
            if (nextDraw(expectedSeed) % 100 + 1 > c.chance && canStay) expected = 0;

            EXPECT_EQ(s.paths.pathRail, expected);
            EXPECT_EQ(s.paths.previousPathRail, 0);
            EXPECT_EQ(s.paths.switchedThisBlock, expected != 0);
            EXPECT_TRUE(s.paths.candidateRails.empty());
            EXPECT_EQ(world.random.state(), expectedSeed);
        }
    }
}

TEST_F(AlternativePathsDecision, NoDecisionWhileABoundaryIsPending) {
    RandomizerState& s = start();
    s.paths.candidateRails.push_back(2);
    s.pendingPosition = 1100;
    decidePath(s);
    EXPECT_EQ(s.paths.pathRail, 0);
    EXPECT_EQ(world.random.state(), path_test::Seed);
}

TEST_F(AlternativePathsDecision, ASwitchBetweenSideRailsRestatesRailsAndStructures) {
    world.options.pathChancePercent = 100;
    RandomizerState& s =
        start({{RailCode, "3;8;1;2"}, {RailCode, "2;4;0;1"}, {TrackPositionCode, "25"}});
    s.paths.pathRail = 2;
    s.paths.previousPathRail = 2;
    s.paths.slots[0] = RailSlot{.railType = 5, .wall2 = 1};
    s.paths.slots[2] = RailSlot{.x = 3.0f, .railType = 1};
    s.paths.slots[3] = RailSlot{.pole4 = 7, .pole1 = 1, .pole3 = 50};
    s.paths.activeRails = 0b1100;
    s.paths.candidateRails.push_back(3);
    decidePath(s);
    EXPECT_EQ(s.paths.pathRail, 3);
    EXPECT_EQ(s.paths.previousPathRail, 2);
    EXPECT_TRUE(s.paths.switchedThisBlock);
    EXPECT_EQ(output(),
              // output rail 3 ends as the route's rail 3 and starts again as its rail 0
              ".railend 3;4.000000;1.000000,.railstart 3;-8.000000;-1.000000;5,"
              // output rail 2 ends as the route's rail 0 and goes on as its rail 2
              ".railend 2;-4.000000;-0.000000,.railstart 2;-4.000000;-1.000000;1,"
              // walls, dikes and poles of the route's rail 0 on output rail 3, ...
              ".wall 3;0;1,.dikeend 3,.poleend 3,"
              // ... of the route's rail 3 on output rail 0, and of rail 2 on itself
              ".wallend 0,.dikeend 0,.pole 0;1;0;50;7,"
              ".wallend 2,.dikeend 2,.poleend 2,");
    EXPECT_TRUE(s.paths.seenThisBlock[3]);
    EXPECT_TRUE(s.paths.seenThisBlock[2]);
    EXPECT_TRUE(s.paths.activeRails[2]);
}

TEST_F(AlternativePathsDecision, LeavingASideRailThatEndsMarksItInactive) {
    world.options.pathChancePercent = 100;
    RandomizerState& s = start({{RailEndCode, "2;0;0"}, {TrackPositionCode, "25"}});
    s.paths.pathRail = 2;
    s.paths.slots[2] = RailSlot{.x = 1.0f, .y = 0.5f, .railType = 1};
    s.paths.activeRails.set(2);
    s.paths.candidateRails.push_back(0);
    decidePath(s);
    EXPECT_EQ(s.paths.pathRail, 0);
    EXPECT_FALSE(s.paths.activeRails[2]);
    EXPECT_EQ(output(),
              ".railend 2;-0.000000;-0.000000,"
              ".wallend 0,.dikeend 0,.poleend 0,.wallend 0,.dikeend 0,.poleend 0,"
              ".wallend 2,.dikeend 2,.poleend 2,");
}

// ---- Whole walks over small listings ---------------------------------------------------------

class AlternativePathsRoute : public PathTest {
  protected:
    AlternativePathsRoute() { world.options.pathChancePercent = 100; }
};

TEST_F(AlternativePathsRoute, ALongGapOnASideRailGetsTheBoundaryBeforeIt) {
    const std::string route = run({
        {TrackPositionCode, "975"},
        {RailStartCode, "2;4;0;1"},
        {AnnotationCode, "1;0;2"},
        {TrackPositionCode, "1000"},
        {RailCode, "2;4;0;1"},
        {TrackPositionCode, "1100"},
    });
    EXPECT_EQ(route,
              "\r\n975,.railstart 2;4.000000;0.000000;1,"
              "\r\n1000,.railend 2;4.000000;0.000000,.railstart 2;-4.000000;-0.000000;0,"
              ".wallend 2,.dikeend 2,.poleend 2,.wallend 0,.dikeend 0,.poleend 0,"
              ".turn 0.160000,"
              "\r\n200,.marker QEL\\objs\\turnout4.gif;800,"
              "\r\n1000,.marker QEL\\objs\\turnout2.gif;800,.curve 0;0,.railtype 0;1,"
              "\r\n1075,.turn -0.160000,.railtype 0;1,.railtype 2;0,"
              "\r\n1100,.curve 0;0," +
                  std::string(path_test::DeveloperLine));
}

TEST_F(AlternativePathsRoute, ALongGapAfterTheReturnGetsTheBoundaryAfterTheOldPosition) {
    const std::string route = run({
        {TrackPositionCode, "950"},
        {RailStartCode, "2;0;0;1"},
        {AnnotationCode, "1;0;2"},
        {TrackPositionCode, "975"},
        {RailCode, "2;0;0;1"},
        {AnnotationCode, "1;2;0"},
        {TrackPositionCode, "1000"},
        {RailEndCode, "2;0;0"},
        {TrackPositionCode, "1100"},
    });
    EXPECT_EQ(route,
              "\r\n950,.railstart 2;0.000000;0.000000;1,"
              "\r\n975,.railend 2;0.000000;0.000000,.railstart 2;-0.000000;-0.000000;0,"
              ".wallend 2,.dikeend 2,.poleend 2,.wallend 0,.dikeend 0,.poleend 0,"
              ".railtype 0;1,"
              "\r\n1000,.railend 2;-0.000000;-0.000000,"
              ".wallend 0,.dikeend 0,.poleend 0,.wallend 0,.dikeend 0,.poleend 0,"
              ".wallend 2,.dikeend 2,.poleend 2,.railtype 0;0,.railtype 0;0,"
              "\r\n1025,"
              "\r\n1100," +
                  std::string(path_test::DeveloperLine));
}

TEST_F(AlternativePathsRoute, WithoutPathSwitchesRailsAreWrittenAsOnTheMainTrack) {
    const std::string route = run({
        {FreeObjDefinitionCode, "3;Cars\\Red.X"},
        {TrackPositionCode, "0"},
        {RailCode, "0;0;0;2"},
        {RailCode, "1;3.5;0;1"},
        {RailCode, "16;3.5;0;1"},
        {FormCode, "1;0;4"},
        {FreeObjCode, "1;3;0;0"},
        {TrackPositionCode, "25"},
        {RailTypeCode, "1;5"},
    });
    EXPECT_EQ(route,
              "\r\n.freeobj(3) cars\\red.x,"
              "\r\n0,.rail 0;-0.000000;0.000000;0,.rail 1;3.500000;0.000000;1,.rail 16;3.5;0;1,"
              ".form 0;1;4,.freeobj 1;3;0;0,"
              "\r\n25,.railtype 1;5," +
                  std::string(path_test::DeveloperLine));
    EXPECT_TRUE(state->paths.staticTrainFlags.test(3));
}

}  // namespace
}  // namespace zendrik
