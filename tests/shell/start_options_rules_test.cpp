/*
 * Checks the rules that turn start options as entered into the values used for a run, without a
 * form or files. Confirming clamps the path chance, works out the start time from the timetable
 * mode and derives the custom signal system flag from the system name. Clock and random generator
 * are passed in as arguments, so each result can be calculated by hand. Times are whole seconds
 * after midnight.
 */
#include "shell/start_options_rules.h"

#include <gtest/gtest.h>

#include "foundation/random_generator.h"
#include "model/settings.h"

namespace zendrik {
namespace {

TEST(StartOptionsRules, PathChanceIsClampedToAPercentage) {
    const std::pair<long long, long long> cases[] = {
        {-5, 0}, {0, 0}, {35, 35}, {100, 100}, {250, 100}};
    for (const auto& [given, kept] : cases) EXPECT_EQ(clampPathChance(given), kept) << given;
}

TEST(StartOptionsRules, TimetableModesGiveTheStartTime) {
    const ClockTime now{14, 7, 45};
    struct Case {
        int mode;
        std::string fieldText;
        int customTime;
    };
    // Digits after the point are read from the tens of minutes on, so "7.3" is 7:30, or 27000. A
    // missing minute part counts as zero, and an empty field gives midnight. The default mode
    // ignores the field and keeps 1234.
    const Case cases[] = {
        {CustomTimetable, "16.45", 60300}, {CustomTimetable, "7.3", 27000},
        {CustomTimetable, "16", 57600},    {CustomTimetable, "", 0},
        {RealTimeTimetable, "", 50910},    {DefaultTimetable, "1.00", 1234},
    };
    for (const Case& c : cases) {
        StartOptions options;
        options.customTime = 1234;
        options.timetableMode = c.mode;
        RandomGenerator random(1);
        applyTimetableChoice(options, c.fieldText, random, now);
        EXPECT_EQ(options.customTime, c.customTime) << c.mode << " " << c.fieldText;
        // Only the random mode may use up a number; a draw in another mode would shift all later
        // random results.
        EXPECT_EQ(random.state(), 1u) << "no draw for mode " << c.mode;
    }
}

TEST(StartOptionsRules, RandomTimetableTakesOneDrawAsAWholeMinute) {
    StartOptions options;
    options.timetableMode = RandomTimetable;
    RandomGenerator random(7);
    applyTimetableChoice(options, "", random, {});
    // seed 7: state 7 * 214013 + 2531011 = 4029102, (4029102 >> 16) & 0x7FFF = 61
    EXPECT_EQ(options.customTime, 61 * 60);
    EXPECT_EQ(random.state(), 4029102u);
}

// 29 seconds past the minute leads to the next full minute, while 59 seconds leads to half a
// minute beyond it. The result is not wrapped at 86400, so 23:59:59 gives 86430, or 0:00:30 of the
// next day.
TEST(StartOptionsRules, RealTimeRoundsToHalfMinutesAheadAndMayPassMidnight) {
    EXPECT_EQ(realTimeStart({14, 7, 29}), 14 * 3600 + 8 * 60);
    EXPECT_EQ(realTimeStart({23, 59, 59}), 86430);
}

TEST(StartOptionsRules, CustomTimeFieldShowsFiveCharacters) {
    EXPECT_EQ(customTimeFieldText(59400), "16.30");
    EXPECT_EQ(customTimeFieldText(32700), "9.050");
}

// Case is ignored but blanks are not: a trailing space already makes the name a custom one. An
// empty name means no custom system.
TEST(StartOptionsRules, CustomSignalSystemIsAnyNameButTheSimulatorsOwn) {
    const std::pair<const char*, bool> cases[] = {{"VORN Default", false}, {"vorn default", false},
                                                  {"VoRn DeFaUlT", false}, {"", false},
                                                  {"Classic", true},       {"VORN Default ", true}};
    for (const auto& [name, custom] : cases)
        EXPECT_EQ(isCustomSignalSystemName(name), custom) << name;
}

TEST(StartOptionsRules, ConfirmationAppliesAllRules) {
    StartOptions options;
    options.pathChancePercent = 250;
    options.timetableMode = CustomTimetable;
    options.signalSystemName = "Classic";
    RandomGenerator random(1);
    // 60330 is 16:45:30, and its field text is "16.45". Reading that text back loses the 30
    // seconds.
    confirmStartOptions(options, customTimeFieldText(60330), random, {});
    EXPECT_EQ(options.pathChancePercent, 100);
    EXPECT_EQ(options.customTime, 60300);  // the field shows no seconds
    EXPECT_TRUE(options.customSignalSystem);
}

// An empty result means success, and any other text reports a refusal. The time is given as clock
// text, not as seconds.
TEST(StartOptionsRules, AssigningFieldsByName) {
    StartOptions options;
    EXPECT_EQ(assignStartOption(options, "signallingEffect", "651"), "");
    EXPECT_EQ(assignStartOption(options, "pathChancePercent", "-3"), "");
    EXPECT_EQ(assignStartOption(options, "customTime", "16.45"), "");
    EXPECT_EQ(assignStartOption(options, "signalSystemName", "Classic"), "");
    EXPECT_EQ(options.signallingEffect, 651);
    // Assigning does not clamp; the range is enforced when the options are confirmed.
    EXPECT_EQ(options.pathChancePercent, -3);
    EXPECT_EQ(options.customTime, 60300);
    EXPECT_EQ(options.signalSystemName, "Classic");

    const StartOptions before = options;
    EXPECT_NE(assignStartOption(options, "noSuchField", "1"), "");
    EXPECT_NE(assignStartOption(options, "developerMode", "maybe"), "");
    EXPECT_NE(assignStartOption(options, "developerMode", "99999999999"), "");
    EXPECT_NE(assignStartOption(options, "developerMode", ""), "");
    // This flag cannot be assigned, since confirming derives it from the system name.
    EXPECT_NE(assignStartOption(options, "customSignalSystem", "1"), "");
    // The text has 16 characters and is refused whole, not cut to fit, so "Classic" stays.
    EXPECT_NE(assignStartOption(options, "signalSystemName", "Sixteen letters!"), "");
    EXPECT_EQ(options.developerMode, before.developerMode);
    EXPECT_EQ(options.signalSystemName, before.signalSystemName);
}

}  // namespace
}  // namespace zendrik
