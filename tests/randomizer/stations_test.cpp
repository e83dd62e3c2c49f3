/*
 * Checks how station commands get their times moved and their values randomized. The first group
 * of tests hands single times to the adjusting functions, which ease them away from a reference
 * time and then shift them. The first time read becomes that reference and is kept in the state,
 * so the order of calls decides the results. The second group sends whole station lines through
 * the handler, and its last test runs a short listing through the driver. Expected random values
 * come from a separate generator, which has to be drawn in the same order as the handler draws.
 */
#include "randomizer/stations.h"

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

// The reference time is -1 until a time has been read and lives in the fixture's state, so within
// one test later calls to adjust build on earlier ones.
class TimetableTime : public HandlerFixture {
  protected:
    // Takes the text by value because adjustTimetableTime rewrites it in place; the same call may
    // also set the reference time passed beside it.
    std::string adjust(std::string text) {
        adjustTimetableTime(text, state->stations.firstTimetableTime, options());
        return text;
    }
};

TEST_F(TimetableTime, EaseCountsSixPercentMoreFromTheFirstTime) {
    options().easeStrictness = 1;
    // The first time is its own reference: its distance is 0, so ease leaves it where it is.
    EXPECT_EQ(adjust("10.0000"), "10.0000");
    EXPECT_EQ(state->stations.firstTimetableTime, 36000);
    EXPECT_EQ(adjust("11.0000"), "11.0336");  // 3600 s * 0.06 = 216 s
    EXPECT_EQ(adjust("9.0000"), "8.5624");    // earlier times move back by the same share
}

// Every time of day left where it is comes out as formatTimeOfDay writes it, from its text and
// from its seconds (any number of days before or after).
TEST_F(TimetableTime, AnUnmovedTimeIsWrittenAsFormatTimeOfDayWritesIt) {
    for (int seconds = 0; seconds < SecondsPerDay; ++seconds) {
        const std::string text = formatTimeOfDay(seconds);
        ASSERT_EQ(adjust(text), text);
        // Whole days must drop out: 60 s less three days is -259140 s and still has to read
        // 0.0100.
        for (const int days : {-3, 0, 2}) {
            const int moved = seconds + days * SecondsPerDay;
            ASSERT_EQ(adjustedTimeOfDay(moved, state->stations.firstTimetableTime, options()), text)
                << moved;
        }
    }
}

// Ease and shift move a time given as seconds as they move its text.
TEST_F(TimetableTime, SecondsMoveAsTheirText) {
    options().easeStrictness = 1;
    options().timetableMode = CustomTimetable;
    options().customTime = 59400;
    // The text and the seconds each keep a reference of their own, so both ways must also agree on
    // what the first time, 28800 s, leaves there.
    int fromText = -1;
    int fromSeconds = -1;
    // Values outside one day must be brought into it before the ease is counted, because their
    // text has already lost the days: -5000 has to ease like 81400 s (22:36:40), not like a time
    // before the reference.
    for (const int seconds : {28800, 30000, -5000, 100000, 86399, 0, 2000000000}) {
        std::string text = formatTimeOfDay(seconds);
        adjustTimetableTime(text, fromText, options());
        EXPECT_EQ(adjustedTimeOfDay(seconds, fromSeconds, options()), text) << seconds;
        EXPECT_EQ(fromSeconds, fromText);
    }
}

// The shift is the custom time less the first time, 59400 - 28800 = 30600 s or 8:30, and later
// times move by the same amount. The reference keeps the route's own 8:00, not the moved 16:30;
// storing the moved time would make the next shift come out as 0.
TEST_F(TimetableTime, ShiftMovesTheFirstTimeToTheCustomTime) {
    options().timetableMode = CustomTimetable;
    options().customTime = 59400;
    EXPECT_EQ(adjust("8.0000"), "16.3000");
    EXPECT_EQ(adjust("8.1000"), "16.4000");
    EXPECT_EQ(state->stations.firstTimetableTime, 28800);
}

TEST_F(TimetableTime, EaseUsesTheRouteTimesAndTheShiftComesAfter) {
    options().easeStrictness = 1;
    options().timetableMode = RandomTimetable;
    options().customTime = 59400;
    EXPECT_EQ(adjust("8.0000"), "16.3000");
    // 10:00 is 7200 s after 8:00: 432 s more, then moved by 8:30.
    EXPECT_EQ(adjust("10.0000"), "18.3712");
}

// Such texts come back unchanged and must not become the reference, which therefore stays at -1
// for the first real time.
TEST_F(TimetableTime, ShortTextsAreNoTimes) {
    options().timetableMode = CustomTimetable;
    for (const char* text : {"", "P", "T"}) EXPECT_EQ(adjust(text), text);
    EXPECT_EQ(state->stations.firstTimetableTime, -1);
}

// With neither ease nor shift the time is still read and written anew, so a short 9.583 gains its
// missing digit.
TEST_F(TimetableTime, DefaultTimetableOnlyNormalizesTheText) {
    EXPECT_EQ(adjust("9.583"), "9.5830");
    EXPECT_EQ(adjust("23.5959"), "23.5959");
}

class StationLine : public HandlerFixture {
  protected:
    // Turns on the options that draw random numbers. Which of them take effect on a line still
    // depends on how many values it has.
    void allOptions() {
        options().randomizeStarterAspect = 1;
        options().randomizeStationWait = 1;
        options().randomizeStationJam = 1;
    }
    std::string station(std::string arguments) {
        return handle(handleStation, StationCode, std::move(arguments));
    }
};

TEST_F(StationLine, DrawsByTheNumberOfValues) {
    allOptions();
    struct Case {
        const char* arguments;
        // What the formula gives for the draws that are expected, in the order they happen.
        std::string (*expectedText)(FormulaDraws&);
    };
    // The cases share one running pair of generators, so a wrong number of draws in one case would
    // also upset those after it.
    const std::vector<Case> cases = {
        // Fewer than five values: written as read, times not even normalized.
        {"A;10.0000;10.01", [](FormulaDraws&) { return std::string(".station A;10.0000;10.01,"); }},
        // Five: times only.
        {"A;10.0000;10.01;1.7;2",
         [](FormulaDraws&) { return std::string(".station A;10.0000;10.0100;1;2,"); }},
        // Six: the starter aspect.
        {"A;10.0000;10.0100;0;0;1",
         [](FormulaDraws& d) {
             return formatText(".station A;10.0000;10.0100;0;0;%d,", d.draw(2));
         }},
        // Eight: still only the starter aspect.
        {"A;10.0000;10.0100;0;0;1;s7;s8",
         [](FormulaDraws& d) {
             return formatText(".station A;10.0000;10.0100;0;0;%d;s7;s8,", d.draw(2));
         }},
        // Nine: starter aspect and minimum wait; no jam value to change.
        {"A;10.0000;10.0100;0;0;1;s7;s8;30",
         [](FormulaDraws& d) {
             // The draws go into locals first because C++ does not fix the order in which function
             // arguments are evaluated, and the order of draws matters here.
             const int starter = d.draw(2);
             const int wait = maxInt(30 - 20 + d.draw(41), 5);
             return formatText(".station A;10.0000;10.0100;0;0;%d;s7;s8;%d,", starter, wait);
         }},
        // Ten and more: starter aspect, minimum wait, jam; later values follow.
        {"A;10.0000;10.0100;0;0;1;s7;s8;30;99;v11;v12",
         [](FormulaDraws& d) {
             const int starter = d.draw(2);
             const int wait = maxInt(30 - 20 + d.draw(41), 5);
             const int jam = d.draw(240) + 10;
             return formatText(".station A;10.0000;10.0100;0;0;%d;s7;s8;%d;%d;v11;v12,", starter,
                               wait, jam);
         }},
        // A terminal stop keeps its starter aspect and draws no value for it.
        {"End;10.3000;T;0;0;1;s7;s8;;99",
         [](FormulaDraws& d) {
             // The empty ninth value counts as a wait of 10 s, so the result is -10 plus a draw
             // from 0 to 40, raised to at least 5.
             const int wait = maxInt(10 - 20 + d.draw(41), 5);
             const int jam = d.draw(240) + 10;
             return formatText(".station End;10.3000;T;0;0;1;s7;s8;%d;%d,", wait, jam);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(station(c.arguments), c.expectedText(expected));
        // Checked after each case so that a draw too many or too few is reported with the line
        // that caused it.
        expectSameDraws(expected);
    }
}

// One option is on at a time, and the values of the other two must pass as read without using up a
// draw. The bounds differ (240, 41, 2), so the expected draws have to follow the order of the
// calls.
TEST_F(StationLine, EachOptionDrawsOnlyForItself) {
    const char* line = "A;10.0000;10.0100;0;0;1;s7;s8;30;99";
    options().randomizeStationJam = 1;
    EXPECT_EQ(station(line),
              formatText(".station A;10.0000;10.0100;0;0;1;s7;s8;30;%d,", expected.draw(240) + 10));
    options().randomizeStationJam = 0;
    options().randomizeStationWait = 1;
    EXPECT_EQ(station(line), formatText(".station A;10.0000;10.0100;0;0;1;s7;s8;%d;99,",
                                        maxInt(10 + expected.draw(41), 5)));
    options().randomizeStationWait = 0;
    options().randomizeStarterAspect = 1;
    EXPECT_EQ(station(line),
              formatText(".station A;10.0000;10.0100;0;0;%d;s7;s8;30;99,", expected.draw(2)));
    expectSameDraws(expected);
}

// The upper limit of 30 belongs to the given wait of 10: 10 - 20 + 40 = 30. Only the floor of 5 is
// a fixed limit; draws from 0 to 15 end there, and sawFloor makes sure that the 200 rounds met at
// least one.
TEST_F(StationLine, MinimumWaitStaysBetweenFiveAndThirty) {
    options().randomizeStationWait = 1;
    bool sawFloor = false;
    for (int n = 0; n < 200; ++n) {
        const int wait = maxInt(10 - 20 + expected.draw(41), 5);
        sawFloor = sawFloor || wait == 5;
        ASSERT_EQ(station("A;10.0000;10.0100;0;0;0;s7;s8;10"),
                  formatText(".station A;10.0000;10.0100;0;0;0;s7;s8;%d,", wait));
        ASSERT_GE(wait, 5);
        ASSERT_LE(wait, 30);
    }
    EXPECT_TRUE(sawFloor);
}

TEST_F(StationLine, WaitAtTheIntegerLimitStaysWhole) {
    options().randomizeStationWait = 1;
    // Counted in long long because a draw above 20 passes the int range: a draw of 30 gives
    // 2147483657, which must be written as 2147483647, while a draw of 10 gives 2147483637 and
    // stays.
    const long long moved = 2147483647LL - 20 + expected.draw(41);
    EXPECT_EQ(station("A;10.0000;10.0100;0;0;0;s7;s8;2147483647"),
              formatText(".station A;10.0000;10.0100;0;0;0;s7;s8;%lld,",
                         moved > 2147483647LL ? 2147483647LL : moved));
}

// An arrival of P is no time, so the departure 10:01:00 (36060 s) becomes the reference. The shift
// is then 59400 - 36060 = 23340 s, or 6:29, which takes the next arrival from 10:11 to 16:40.
TEST_F(StationLine, PassingStopTakesTheReferenceFromItsDeparture) {
    options().timetableMode = CustomTimetable;
    options().customTime = 59400;
    EXPECT_EQ(station("A;P;10.0100;0;0"), ".station A;P;16.3000;0;0,");
    EXPECT_EQ(state->stations.firstTimetableTime, 36060);
    EXPECT_EQ(station("B;10.1100;10.1200;0;0"), ".station B;16.4000;16.4100;0;0,");
}

// Codes 69 and 68 are written under different names but share one reference: the 8:00 of the first
// station also moves the times of the second by 8:30.
TEST_F(StationLine, TimetableMovesThroughTheDriver) {
    options().timetableMode = CustomTimetable;
    options().customTime = 59400;
    const std::string route = randomize(
        {{0, "0"}, {69, "A;8.0000;8.0000;0;0"}, {0, "1000"}, {68, "B;8.1000;8.1100;0;0"}});
    EXPECT_EQ(route, std::string("\r\n0,.station A;16.3000;16.3000;0;0,"
                                 "\r\n1000,.sta B;16.4000;16.4100;0;0,") +
                         std::string(testing::DeveloperIdLine));
}

}  // namespace
}  // namespace zendrik
