/*
 * Drives the start options form without a window: opening it copies the settings in the context
 * into check marks, texts and a list selection, and confirming it writes them back and saves the
 * configuration file. The tests change the form between those two calls and then look at the
 * settings, the file or the recorded messages. Settings live in the context, so what one
 * confirmation stores is what the next opening shows. Modes are kept as the control id of the
 * chosen radio button, which is why the same numbers appear as ids and as option values.
 */
#include "shell/start_options_form.h"

#include <gtest/gtest.h>

#include "platform/recording_user_interface.h"
#include "shell/app_context.h"
#include "shell/config_file.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

using Names = std::vector<std::string>;

// A working directory with two installed signal systems.
class StartOptionsFormTest : public ::testing::Test {
  protected:
    // The first line of each sigsys.txt is the name and the lines after it are the description, so
    // "Modern" has none. The fixed seed makes the random timetable draw the same on each run.
    StartOptionsFormTest() : context(ui, folder.path()) {
        folder.write("classic/sigsys.txt", "Classic\r\nSemaphores of the old line.\r\n");
        folder.write("zz/sigsys.txt", "Modern\r\n");
        context.random.seed(7);
    }

    std::string savedConfig() const { return folder.read(ConfigFileName); }

    // The order matters: members are built from top to bottom, and the context's constructor takes
    // both the folder path and the user interface. On destruction the context goes first.
    testing::TempFolder folder;
    RecordingUserInterface ui;
    AppContext context;
    const ClockTime noon{12, 0, 0};
};

TEST_F(StartOptionsFormTest, OpeningWithTheDefaults) {
    const StartOptionsForm form = openStartOptionsForm(context);
    for (const CheckBoxField& box : startOptionsCheckBoxes())
        EXPECT_FALSE(form.isChecked(box.controlId)) << box.controlId;
    // These four are the defaults of the signalling, adhesion, alternative path and timetable
    // groups; the ids in the next loop are the other buttons of those groups.
    for (int id : {650, 653, 700, 710}) EXPECT_TRUE(form.isChecked(id)) << id;
    for (int id : {651, 652, 656, 654, 655, 657, 701, 702, 711, 712, 713})
        EXPECT_FALSE(form.isChecked(id)) << id;
    EXPECT_EQ(form.pathChanceText, "20");
    EXPECT_EQ(form.customTimeText, "16.30");
    // The built-in system closes the list although no folder holds it. It is also the one
    // selected, at index 2, while no name is stored in the settings.
    EXPECT_EQ(form.signalSystems, (Names{"Classic", "Modern", "VORN Default"}));
    EXPECT_EQ(form.signalSystemSelection, 2);
}

TEST_F(StartOptionsFormTest, OpeningShowsTheSavedChoices) {
    StartOptions& options = context.settings.options;
    options.tiltingTrain = 1;
    options.easeStrictness = 1;
    options.signallingEffect = 656;
    options.adhesionMode = 999;  // no button of its group
    options.customTime = 32700;
    options.signalSystemName = "modern";
    const StartOptionsForm form = openStartOptionsForm(context);
    EXPECT_TRUE(form.isChecked(TiltingTrainBox));
    EXPECT_TRUE(form.isChecked(EaseStrictnessBox));
    EXPECT_FALSE(form.isChecked(DeveloperModeBox));
    EXPECT_TRUE(form.isChecked(656));
    EXPECT_FALSE(form.isChecked(650));
    // Opening does not fall back to a default: the unknown mode 999 leaves the whole adhesion
    // group unmarked. Only confirming turns an unmarked group into its default, 653.
    for (int id : {653, 654, 655, 657}) EXPECT_FALSE(form.isChecked(id));
    // 32700 seconds is 9:05. The text has five characters, so a one-digit hour leaves room for one
    // more digit after the minutes.
    EXPECT_EQ(form.customTimeText, "9.050");
    // The stored "modern" selects "Modern" at index 1, so the selection ignores case.
    EXPECT_EQ(form.signalSystemSelection, 1);
}

// The form lets several buttons of one group be marked at once, so reading needs a fixed
// precedence. Signalling takes 652, then 651, then 656; adhesion takes 655, then 654, then 657;
// paths take 702 before 701; the timetable takes 711 before 713. The group's default applies when
// none of these is marked. For example, 650, 651 and 656 together give 651.
TEST_F(StartOptionsFormTest, RadioGroupsAreReadInTheirOwnOrder) {
    struct Case {
        std::vector<int> checked;
        int signalling, adhesion, paths, timetable;
    };
    const Case cases[] = {
        {{}, 650, 653, 700, 710},
        {{650, 651, 652, 656}, 652, 653, 700, 710},
        {{650, 651, 656}, 651, 653, 700, 710},
        {{650, 656, 654, 655, 657, 701, 702}, 656, 655, 702, 710},
        {{654, 657, 700, 701}, 650, 654, 701, 710},
        {{657, 711, 713}, 650, 657, 700, 711},
        {{710, 713}, 650, 653, 700, 713},
    };
    for (const Case& c : cases) {
        StartOptionsForm form = openStartOptionsForm(context);
        // Opening marks the modes stored by the previous case, so these marks must go before the
        // case sets its own.
        form.checked.clear();
        for (int id : c.checked) form.setChecked(id, true);
        confirmStartOptionsForm(context, form, StartAction::ProcessOnly, noon);
        const StartOptions& options = context.settings.options;
        EXPECT_EQ(options.signallingEffect, c.signalling);
        EXPECT_EQ(options.adhesionMode, c.adhesion);
        EXPECT_EQ(options.alternativePathMode, c.paths);
        EXPECT_EQ(options.timetableMode, c.timetable);
    }
}

TEST_F(StartOptionsFormTest, ConfirmingReadsEveryFieldAndSaves) {
    StartOptionsForm form = openStartOptionsForm(context);
    for (const CheckBoxField& box : startOptionsCheckBoxes()) form.setChecked(box.controlId, true);
    // Marking a button does not unmark its neighbours, so the old choice is removed by hand.
    // Button 711 is needed here for the typed time to be used at all.
    form.setChecked(650, false);
    form.setChecked(651, true);
    form.setChecked(710, false);
    form.setChecked(711, true);
    form.customTimeText = "16.45";
    form.pathChanceText = "35";
    form.signalSystemSelection = 0;
    confirmStartOptionsForm(context, form, StartAction::Start, noon);
    const StartOptions& options = context.settings.options;
    for (const CheckBoxField& box : startOptionsCheckBoxes())
        EXPECT_EQ(options.*box.field, 1) << box.controlId;
    // "16.45" is 16 * 3600 + 45 * 60 = 60300.
    EXPECT_EQ(options.customTime, 60300);
    EXPECT_EQ(options.pathChancePercent, 35);
    EXPECT_EQ(options.signalSystemName, "Classic");
    EXPECT_TRUE(options.customSignalSystem);
    // The comparison runs from the row of six check boxes to the end of the file, so it also fixes
    // that nothing follows the system name. In the second row the path chance, 35, stands between
    // the path mode and the timetable mode. If the row of ones were absent, substr would throw
    // instead of reporting a mismatch.
    EXPECT_EQ(savedConfig().substr(savedConfig().find("1 1 1 1 1 1")),
              "1 1 1 1 1 1\n651 653 700 35 711\n1 1 60300 1\nClassic");
    EXPECT_EQ(openStartOptionsForm(context).customTimeText, "16.45");
}

TEST_F(StartOptionsFormTest, PathChanceAndTimetableRules) {
    struct Case {
        const char* chance;
        int percent;
    };
    // Text that is no number counts as 0, blanks around a number are ignored, and a number too
    // large for 64 bits ends at the upper bound of 100 instead of wrapping round.
    for (const Case& c : {Case{"250", 100}, Case{"abc", 0}, Case{"", 0}, Case{"-5", 0},
                          Case{"99999999999999999999", 100}, Case{" 7 ", 7}}) {
        StartOptionsForm form = openStartOptionsForm(context);
        form.pathChanceText = c.chance;
        confirmStartOptionsForm(context, form, StartAction::TechChart, noon);
        EXPECT_EQ(context.settings.options.pathChancePercent, c.percent) << c.chance;
    }

    StartOptionsForm form = openStartOptionsForm(context);
    form.setChecked(710, false);
    form.setChecked(713, true);
    confirmStartOptionsForm(context, form, StartAction::ProcessOnly, ClockTime{14, 7, 45});
    // With button 713 the time comes from the clock that is passed in: 14:07:45 becomes 14:08:30,
    // which is 50910 seconds.
    EXPECT_EQ(context.settings.options.customTime, 50910);

    // Default keeps the time chosen before.
    form = openStartOptionsForm(context);
    form.setChecked(713, false);
    form.setChecked(710, true);
    confirmStartOptionsForm(context, form, StartAction::ProcessOnly, noon);
    EXPECT_EQ(context.settings.options.customTime, 50910);

    form.setChecked(710, false);
    form.setChecked(712, true);
    // The copy must be taken before confirming, because confirming advances the context's
    // generator. The draw modulo 1440 is a minute of the day, so the result lies between 0 and
    // 86340 seconds.
    RandomGenerator expected(context.random.state());
    confirmStartOptionsForm(context, form, StartAction::ProcessOnly, noon);
    EXPECT_EQ(context.settings.options.customTime, expected.next() % 1440 * 60);
}

TEST_F(StartOptionsFormTest, DefaultSystemNameInAnyCaseIsNoCustomSystem) {
    StartOptionsForm form = openStartOptionsForm(context);
    form.signalSystems = {"vorn DEFAULT"};
    form.signalSystemSelection = 0;
    confirmStartOptionsForm(context, form, StartAction::ProcessOnly, noon);
    // The name is stored with the letters as given, as the last check shows; only the comparison
    // with the built-in name ignores case.
    EXPECT_FALSE(context.settings.options.customSignalSystem);
    // A name too long for the field keeps the one before.
    form.signalSystems = {"A very long system name"};
    confirmStartOptionsForm(context, form, StartAction::ProcessOnly, noon);
    EXPECT_EQ(context.settings.options.signalSystemName, "vorn DEFAULT");
}

TEST_F(StartOptionsFormTest, CancelReadsAndSavesNothing) {
    StartOptionsForm form = openStartOptionsForm(context);
    form.setChecked(TiltingTrainBox, true);
    form.pathChanceText = "90";
    confirmStartOptionsForm(context, form, StartAction::Cancel, noon);
    EXPECT_EQ(context.settings.options.tiltingTrain, 0);
    EXPECT_EQ(context.settings.options.pathChancePercent, 20);
    // The file is not even created, so a cancelled form leaves the disk as it was.
    EXPECT_FALSE(fileExists(folder.file(ConfigFileName)));
}

TEST_F(StartOptionsFormTest, InfoButton) {
    StartOptionsForm form = openStartOptionsForm(context);
    showSignalSystemInfo(context, form);
    EXPECT_TRUE(ui.messages.empty());
    // No message appears for the built-in system, yet the selection is still copied into the
    // settings.
    EXPECT_EQ(context.settings.options.signalSystemName, "VORN Default");

    form.signalSystemSelection = 0;
    showSignalSystemInfo(context, form);
    // An ASSERT is used because the next lines index the first message and must not run on an
    // empty list.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, RecordedMessage::Kind::Information);
    EXPECT_EQ(ui.messages[0].caption, "Classic");
    EXPECT_EQ(ui.messages[0].text, "Semaphores of the old line.\r\n");
    // Kept in memory, not saved.
    EXPECT_EQ(context.settings.options.signalSystemName, "Classic");
    EXPECT_FALSE(fileExists(folder.file(ConfigFileName)));
}

}  // namespace
}  // namespace zendrik
