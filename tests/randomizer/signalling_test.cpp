#include "randomizer/signalling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/string_helpers.h"
#include "model/command_codes.h"
#include "randomizer/handler_fixture.h"

namespace zendrik {
namespace {

using testing::FormulaDraws;
using testing::HandlerFixture;

// A snippet of a signal system's template: '~' stands for the placeholder escape.
std::string snippet(std::string text) {
    for (char& c : text)
        if (c == '~') c = TemplateEscape;
    return text;
}

class Signalling : public HandlerFixture {
  protected:
    // The station interval of the light-effect example: from 1000 m at 10:00:00, the next
    // station at 3000 m, 120 s running time; the signal stands at 2000 m.
    void timedInterval() {
        state->stations.stationStartPosition = 1000;
        state->stations.stationStartTime = 36000;
        state->stations.nextStationPosition = 3000;
        state->stations.stationRunningTime = 120;
        state->currentPosition = 2000;
    }
    void sidePath() {
        state->paths.pathRail = 2;
        state->paths.slots[2].x = 3.5f;
        state->paths.slots[2].y = 0.5f;
    }
    std::string signal(std::string arguments) {
        return handle(handleSignal, SignalCode, std::move(arguments));
    }
};

TEST_F(Signalling, PrecedingTrainTimeByEffect) {
    timedInterval();
    struct Case {
        int effect;
        int bound;
        int base;
    };
    for (const Case c : std::vector<Case>{
             {LightEffect, 241, -300}, {MediumEffect, 321, -300}, {StrongEffect, 361, -240}}) {
        options().signallingEffect = c.effect;
        const int time = 36060 + expected.draw(c.bound) + c.base;
        EXPECT_EQ(signal("3;A1"), ".pretrain " + formatTimeOfDay(time) + ",.signal 3;A1,");
    }
    expectSameDraws(expected);
    // An effect of no known strength writes the interpolated time itself.
    options().signallingEffect = 999;
    EXPECT_EQ(signal("3;A1"), ".pretrain 10.0100,.signal 3;A1,");
    expectSameDraws(expected);
    options().signallingEffect = NoSignallingEffect;
    EXPECT_EQ(signal("3;A1"), ".signal 3;A1,");
    expectSameDraws(expected);
}

TEST_F(Signalling, LightEffectExampleWrites9_5830) {
    // A seed whose first draw gives the offset -150, so that 36060 - 150 = 35910 = 9:58:30.
    std::uint32_t seed = 0;
    while (FormulaDraws(seed).draw(241) != 150) ++seed;
    world.random.seed(seed);
    timedInterval();
    options().signallingEffect = LightEffect;
    EXPECT_EQ(signal("3;A1"), ".pretrain 9.5830,.signal 3;A1,");
    EXPECT_EQ(state->stations.firstTimetableTime, 35910);
}

TEST_F(Signalling, NoPrecedingTrainWithoutAStationInterval) {
    options().signallingEffect = StrongEffect;
    // Before any station timing, and where the next station stands at the interval's start.
    EXPECT_EQ(signal("3;A1"), ".signal 3;A1,");
    state->stations.stationStartPosition = 1500;
    state->stations.nextStationPosition = 1500;
    state->stations.stationStartTime = 36000;
    state->currentPosition = 1600;
    EXPECT_EQ(signal("3;A1"), ".signal 3;A1,");
    expectSameDraws(expected);
    EXPECT_EQ(state->stations.firstTimetableTime, -1);
}

TEST_F(Signalling, PrecedingTrainFollowsTheMovedTimetable) {
    timedInterval();
    options().signallingEffect = LightEffect;
    options().timetableMode = CustomTimetable;
    options().customTime = 59400;
    state->stations.firstTimetableTime = 36000;
    const int time = 36060 + expected.draw(241) - 300 + 59400 - 36000;
    EXPECT_EQ(signal("3;A1"), ".pretrain " + formatTimeOfDay(time) + ",.signal 3;A1,");
}

TEST_F(Signalling, DistanceLabelsAndRelativeOffsets) {
    state->signalling.lastSignalSpacing = 850;
    options().signalDistances = 1;
    EXPECT_EQ(signal("4;A1"), ".signal 4;A1$chr(13)850m >;0.000000;-1.000000;1,");
    sidePath();
    struct Case {
        const char* arguments;
        const char* written;
    };
    const std::vector<Case> cases = {
        {"4;A1;5;1.5;0;v6", ".signal 4;A1$chr(13)850m >;1.500000;1.000000;0;v6,"},
        // No offsets given: 0 and -1 stay as they are, even on a side path.
        {"4;A1", ".signal 4;A1$chr(13)850m >;0.000000;-1.000000;1,"},
        {"4;A1;0", ".signal 4;A1$chr(13)850m >;0.000000;-1.000000;1,"},
        // A height of -1 is never made relative; a lateral 0 with a height is.
        {"4;A1;5;-1", ".signal 4;A1$chr(13)850m >;1.500000;-1.000000;1,"},
        {"4;A1;0;2", ".signal 4;A1$chr(13)850m >;-3.500000;1.500000;1,"},
        {";;;", ".signal 3;$chr(13)850m >;0.000000;-1.000000;1,"},
    };
    for (const Case& c : cases) EXPECT_EQ(signal(c.arguments), c.written) << c.arguments;
    options().signalDistances = 0;
    EXPECT_EQ(signal("4;A1;5;1.5"), ".signal 4;A1;1.500000;1.000000;1,");
}

// A label with its distance is what "%s$chr(13)%dm >" prints for it ("%s" ending at a zero
// byte), cut to what a token holds, for labels near and beyond that length.
TEST_F(Signalling, DistanceLabelsEndAtAZeroAndAreCutToAToken) {
    state->signalling.lastSignalSpacing = 850;
    options().signalDistances = 1;
    std::vector<std::string> labels = {std::string("A") + '\0' + "B", std::string(1, '\0')};
    for (const std::size_t length : {238, 240, 241, 250, 254}) labels.emplace_back(length, 'L');
    for (const std::string& label : labels) {
        const std::string printed = label.substr(0, label.find('\0')) + "$chr(13)850m >";
        EXPECT_EQ(signal("4;" + label),
                  ".signal 4;" + printed.substr(0, TokenMaxLength) + ";0.000000;-1.000000;1,")
            << label.size();
    }
}

TEST_F(Signalling, MainPathSignalsPassAsRead) {
    state->paths.slots[0].x = 2.0f;
    EXPECT_EQ(signal("4;A1;5.25;1.5;0"), ".signal 4;A1;5.25;1.5;0,");
}

TEST_F(Signalling, RelayOffsetsAreAlwaysNormalized) {
    EXPECT_EQ(handle(handleRelay, RelayCode, "2;0.5;x"), ".relay 2.000000;0.500000;x,");
    EXPECT_EQ(handle(handleRelay, RelayCode, ""), ".relay 0.000000;-1.000000,");
    sidePath();
    EXPECT_EQ(handle(handleRelay, RelayCode, "2;0.5"), ".relay -1.500000;0.000000,");
    EXPECT_EQ(handle(handleRelay, RelayCode, "0;-1"), ".relay 0.000000;-1.000000,");
}

TEST_F(Signalling, RouteCommandsDroppedOrKeptByTheOptions) {
    struct Case {
        int effect;
        int timetable;
        bool custom;
        bool definition, runInterval, precedingTrain;
    };
    const std::vector<Case> cases = {
        {NoSignallingEffect, DefaultTimetable, false, true, true, true},
        {LightEffect, DefaultTimetable, false, true, false, false},
        {NoSignallingEffect, CustomTimetable, false, true, true, false},
        {NoSignallingEffect, DefaultTimetable, true, false, true, true},
    };
    for (const Case& c : cases) {
        options().signallingEffect = c.effect;
        options().timetableMode = c.timetable;
        options().customSignalSystem = c.custom;
        EXPECT_EQ(!handle(handleSignalDefinition, SignalDefinitionCode, "0;s.bmp").empty(),
                  c.definition);
        EXPECT_EQ(!handle(handleRunInterval, RunIntervalCode, "120").empty(), c.runInterval);
        EXPECT_EQ(!handle(handlePrecedingTrain, PreTrainCode, "9.0000").empty(), c.precedingTrain);
    }
}

class CustomSignals : public Signalling {
  protected:
    CustomSignals() {
        options().customSignalSystem = true;
        world.signalSystem.signalTemplate = snippet("~s~a~p~n~p~x~p~y~p~t~e~q~");
        world.signalSystem.relayTemplate = snippet("~r~x~p~y~e[~a~n~t]");
        world.signalSystem.speedsText = "\r\n.signal(0) red.bmp,";
    }
};

TEST_F(CustomSignals, TemplatesFilledWithTheValuesAsWritten) {
    sidePath();
    EXPECT_EQ(signal("4;A1;5;1.5;0;v6"), ".sig 4;A1;1.500000;1.000000;0,");
    EXPECT_EQ(signal(""), ".sig 3;;0.000000;-1.000000;1,");
    EXPECT_EQ(handle(handleRelay, RelayCode, "2;0.5"), ".relay -1.500000;0.000000,[00]");
    options().signalDistances = 1;
    state->signalling.lastSignalSpacing = 850;
    EXPECT_EQ(signal("4;A1"), ".sig 4;A1$chr(13)850m >;0.000000;-1.000000;1,");
}

TEST_F(CustomSignals, EmptyTemplateRemovesTheSignalButKeepsThePrecedingTrain) {
    world.signalSystem.signalTemplate.clear();
    EXPECT_EQ(signal("4;A1;5;1.5"), "");
    timedInterval();
    options().signallingEffect = LightEffect;
    const int time = 36060 + expected.draw(241) - 300;
    EXPECT_EQ(signal("4;A1;5;1.5"), ".pretrain " + formatTimeOfDay(time) + ",");
}

TEST_F(CustomSignals, ExpandedSignalComesBeforeThePrecedingTrain) {
    timedInterval();
    options().signallingEffect = MediumEffect;
    const int time = 36060 + expected.draw(321) - 300;
    EXPECT_EQ(signal("4;A1"),
              ".sig 4;A1;0.000000;-1.000000;1,.pretrain " + formatTimeOfDay(time) + ",");
}

TEST_F(Signalling, ClosingPrecedingTrainAndSpeedsText) {
    writeClosingPrecedingTrain(*state);
    writeSignalSystemClosingText(*state);
    EXPECT_EQ(state->outputBuffer.text(), "");

    options().signallingEffect = LightEffect;
    options().customSignalSystem = true;
    world.signalSystem.speedsText = "\r\n.signal(0) red.bmp,";
    state->currentPosition = 5000;
    state->stations.stationStartTime = 36000;
    state->stations.stationRunningTime = 120;
    writeClosingPrecedingTrain(*state);
    writeSignalSystemClosingText(*state);
    // No random offset at the end: the last arrival and a minute.
    EXPECT_EQ(state->outputBuffer.text(),
              "\r\nwith track\r\n7000,.pretrain 10.0300,\r\n.signal(0) red.bmp,");
    expectSameDraws(expected);
}

TEST_F(Signalling, FarPositionsAndLateTimesDoNotOverflow) {
    options().signallingEffect = LightEffect;
    state->currentPosition = 2147483647;
    state->stations.stationStartPosition = -2147483647;
    state->stations.nextStationPosition = 2147483647;
    state->stations.stationStartTime = 86000;
    state->stations.stationRunningTime = 1000;
    // The whole interval covered: 86000 + 1000 + the offset, past midnight.
    const int time = (87000 + expected.draw(241) - 300) % 86400;
    EXPECT_EQ(signal("3;A1"), ".pretrain " + formatTimeOfDay(time) + ",.signal 3;A1,");
    state->outputBuffer = TextBuffer(256);
    writeClosingPrecedingTrain(*state);
    EXPECT_EQ(state->outputBuffer.text(), "\r\nwith track\r\n2147485647,.pretrain 0.1100,");
}

TEST_F(Signalling, RandomSignallingThroughTheDriver) {
    options().signallingEffect = LightEffect;
    const std::string route = randomize({{0, "0"},
                                         {62, "3;S0"},
                                         {18, "300"},
                                         {0, "1000"},
                                         {-2, "3;36000;3000;120"},
                                         {0, "1500"},
                                         {69, "A;10.0000;10.0000;0;0"},
                                         {-2, "0;850"},
                                         {0, "2000"},
                                         {85, "9.0000"},
                                         {63, "3;A1;0;-1"}});
    // The signal before the first station timing gets no preceding train and no draw. At
    // 2000 m: 1000 / 2000 of the 120 s after 10:00:00.
    const int time = 36060 + expected.draw(241) - 300;
    EXPECT_EQ(route,
              "\r\n0,.signal 3;S0,\r\n1000,\r\n1500,.station A;10.0000;10.0000;0;0,"
              "\r\n2000,.pretrain " +
                  formatTimeOfDay(time) + ",.sig 3;A1;0;-1," +
                  std::string(testing::DeveloperIdLine) +
                  "\r\nwith track\r\n4000,.pretrain 10.0300,");
    expectSameDraws(expected);
}

TEST_F(Signalling, EmptyListingWithRandomSignalling) {
    options().signallingEffect = StrongEffect;
    // No station timing at all: the closing train leaves a minute after midnight, 2000 m on.
    EXPECT_EQ(randomize({}),
              std::string(testing::DeveloperIdLine) + "\r\nwith track\r\n2000,.pretrain 0.0100,");
    expectSameDraws(expected);
}

// Eased and moved timetable with a preceding train that runs ahead of the reference time: the
// ease of a negative distance is truncated toward zero.
TEST_F(Signalling, PrecedingTrainEasedAndMovedWithTheTimetable) {
    std::uint32_t seed = 0;
    while (FormulaDraws(seed).draw(241) != 100) ++seed;  // the offset -200
    world.random.seed(seed);
    options().signallingEffect = LightEffect;
    options().timetableMode = CustomTimetable;
    options().customTime = 59400;
    options().easeStrictness = 1;
    const std::string route = randomize({{0, "0"},
                                         {-2, "3;36000;3000;120"},
                                         {0, "1000"},
                                         {69, "A;10.0000;10.0000;0;0"},
                                         {0, "2000"},
                                         {62, "3;A1"}});
    // At 2000 m: 2000 / 3000 of 120 s after 10:00:00, less 200 s: 35880 s. Eased by
    // trunc(-120 * 0.06) = -7 s to 35873 s, then moved by 16:30:00 - 10:00:00: 16:27:53. The
    // closing train: 36000 + 120 + 60 = 36180 s, eased by trunc(10.8) = 10 s, moved: 16:33:10.
    EXPECT_EQ(route,
              "\r\n0,\r\n1000,.station A;16.3000;16.3000;0;0,"
              "\r\n2000,.pretrain 16.2753,.signal 3;A1," +
                  std::string(testing::DeveloperIdLine) +
                  "\r\nwith track\r\n4000,.pretrain 16.3310,");
}

}  // namespace
}  // namespace zendrik

namespace zendrik {
namespace {

// Every option of signalling, stations and track quality on, over listings of their commands with
// values of every kind, cut short or missing: the run ends, and the closing commands are there.
TEST_F(CustomSignals, DamagedValuesNeverBreakTheRun) {
    options().signallingEffect = StrongEffect;
    options().signalDistances = 1;
    options().timetableMode = RandomTimetable;
    options().easeStrictness = 1;
    options().randomizeStarterAspect = 1;
    options().randomizeStationWait = 1;
    options().randomizeStationJam = 1;
    options().randomizeTrackQuality = 1;
    options().adhesionMode = RandomAdhesion;
    options().tiltingTrain = 1;
    const std::vector<std::string> values = {
        "",  "-1",  "0",     "2147483647", "-2147483648", "99999999.9999",
        "P", "x;y", "1e308", "-0.5",       "23.5959",     ";;;;;;;;;;;;"};
    const std::vector<int> codes = {0, -2, 17, 18, 56, 57, 60, 62, 63, 64, 68, 69, 85};
    RandomGenerator chance(99);
    for (int run = 0; run < 200; ++run) {
        std::vector<testing::ListingEntry> entries;
        const int lines = chance.choose(30);
        for (int n = 0; n < lines; ++n) {
            const int code =
                codes[static_cast<std::size_t>(chance.choose(static_cast<int>(codes.size())))];
            std::string arguments;
            const int count = chance.choose(12);
            for (int v = 0; v < count; ++v) {
                if (v > 0) arguments += ';';
                arguments += values[static_cast<std::size_t>(
                    chance.choose(static_cast<int>(values.size())))];
            }
            entries.push_back({code, arguments});
        }
        const std::string route = randomize(entries);
        ASSERT_NE(route.find(testing::DeveloperIdLine), std::string::npos);
        ASSERT_NE(route.find("\r\nwith track\r\n"), std::string::npos);
        ASSERT_TRUE(route.ends_with(world.signalSystem.speedsText));
    }
}

}  // namespace
}  // namespace zendrik
