/*
 * Checks the text of the settings file qel10.cfg and what reading it does to the settings. The
 * layout pinned here is three folder lines, then fifteen numbers written on three lines, then the
 * signal system name. A fixture ties an AppContext to a temporary folder, resets the settings
 * before each test, and can put a text in the file and read it in one call. Reading works on top
 * of the settings already there, so a test that wants to see a value arrive, or stay, has to set
 * up the state before it reads.
 */
#include "shell/config_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "shell/app_context.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

class ConfigFileTest : public ::testing::Test {
  protected:
    void SetUp() override { initShellState(context.settings); }

    // Replaces the file and reads it over the current settings without resetting them. A test that
    // calls this more than once runs initShellState in between, or values of the earlier read
    // would still be there.
    void readFrom(const std::string& text) {
        folder.write("qel10.cfg", text);
        readConfig(context);
    }

    const StartOptions& options() const { return context.settings.options; }
    const AppConfig& config() const { return context.settings.config; }

    testing::TempFolder folder;
    RecordingUserInterface ui;
    // Members are built in the order they are declared, so folder and ui must stand above the
    // context that takes them.
    AppContext context{ui, folder.path()};
    // The built-in folders serve as expected values, so the tests need not spell out paths that
    // depend on the platform.
    const AppConfig builtIn = builtInAppConfig();
};

TEST_F(ConfigFileTest, DefaultsAreWrittenInTheFileLayout) {
    context.settings.config = {"/sim", "/sim/routes", "/sim/trains", ""};
    ASSERT_TRUE(writeConfig(context));
    // The fourth config field, the launcher, has no line here. With no signal system name the file
    // ends after the last number's line break.
    EXPECT_EQ(folder.read("qel10.cfg"),
              "/sim\n/sim/routes\n/sim/trains\n0 0 0 0 0 0\n650 653 700 20 710\n0 0 59400 0\n");
}

TEST_F(ConfigFileTest, EveryFieldTravelsThroughTheFile) {
    StartOptions& o = context.settings.options;
    o = {1, 0, 1, 0, 1, 0, 652, 657, 701, 713, 1, 35, 0, 86430, 1, "Classic", true};
    context.settings.config = {"a", "b", "c", ""};
    ASSERT_TRUE(writeConfig(context));
    EXPECT_EQ(folder.read("qel10.cfg"),
              "a\nb\nc\n1 0 1 0 1 0\n652 657 701 35 713\n1 0 86430 1\nClassic");

    // Clears the settings first, so that a field the reader skipped could not pass by still
    // holding its old value.
    initShellState(context.settings);
    readConfig(context);
    // Written again, what was read gives the same bytes: every field came back.
    EXPECT_EQ(formatConfigText(context.settings), folder.read("qel10.cfg"));
    EXPECT_EQ(options().customTime, 86430);
    EXPECT_FALSE(options().customSignalSystem);  // never saved
}

TEST_F(ConfigFileTest, LineFiveHoldsThePathChanceBeforeTheTimetable) {
    // All five numbers differ from the defaults 650 653 700 20 710, so none of the checks can be
    // met by a value left over from the reset.
    readFrom("s\nr\nt\n0 0 0 0 0 0\n651 654 702 35 711\n0 0 59400 0\n");
    EXPECT_EQ(options().signallingEffect, LightEffect);
    EXPECT_EQ(options().adhesionMode, RandomAdhesion);
    EXPECT_EQ(options().alternativePathMode, RelocateStaticTrains);
    EXPECT_EQ(options().pathChancePercent, 35);
    EXPECT_EQ(options().timetableMode, CustomTimetable);
}

TEST_F(ConfigFileTest, FolderLines) {
    struct Case {
        std::string line;
        std::string folder;  // empty: the built-in route folder
    };
    // Each text is the whole second line of the file with its line end. The last row is longer
    // than PathMaxLength and must be cut to that length.
    const Case cases[] = {
        {"/r\\\n", "/r"},      // one trailing backslash goes
        {"/r\\\\\n", "/r\\"},  // of two, only one
        {"/r\n", "/r"},        // a plain line loses its line end only
        {"/r\r\n", "/r"},      // a line written with CR LF
        {"\n", ""},            // nothing but the line end
        {"\\\n", ""},          // nothing but a backslash
        {std::string(300, 'x') + "\n", std::string(PathMaxLength, 'x')},
    };
    for (const Case& c : cases) {
        initShellState(context.settings);
        // The line under test stands between two fixed ones. If reading it took too much or too
        // little, for instance after cutting the overlong folder, the train folder check would
        // fail.
        readFrom("/s\n" + c.line + "/t\n0 0 0 0 0 0\n650 653 700 20 710\n0 0 59400 0\n");
        const std::string expected = c.folder.empty() ? builtIn.routeFolder : c.folder;
        EXPECT_EQ(config().routeFolder, expected) << c.line;
        EXPECT_EQ(config().simulatorFolder, "/s");
        EXPECT_EQ(config().trainFolder, "/t") << c.line;
        // Reading also points the file browser and the path of the output CSV at the route folder,
        // after the backslash has gone or the built-in folder has stepped in.
        EXPECT_EQ(context.settings.shell.browseFolder, expected);
        EXPECT_EQ(context.settings.shell.outputCsvPath, joinPath(expected, "qeltemp.csv"));
    }
}

// No file is written here. The folders fall back to the built-in ones, while options set
// beforehand stay as they are.
TEST_F(ConfigFileTest, MissingFileGivesBuiltInFoldersAndKeepsOptions) {
    context.settings.options.pathChancePercent = 77;
    context.settings.options.signalSystemName = "Classic";
    readConfig(context);
    EXPECT_EQ(config().simulatorFolder, builtIn.simulatorFolder);
    EXPECT_EQ(config().routeFolder, builtIn.routeFolder);
    EXPECT_EQ(config().trainFolder, builtIn.trainFolder);
    EXPECT_EQ(options().pathChancePercent, 77);
    EXPECT_EQ(options().signalSystemName, "Classic");
    EXPECT_EQ(context.settings.shell.outputCsvPath, joinPath(builtIn.routeFolder, "qeltemp.csv"));
}

TEST_F(ConfigFileTest, FileWithOnlySomeLinesLeavesTheRestAlone) {
    // The file ends after the third number, so the first three switches are set and the later
    // options keep what initShellState gave them, such as 20 and 59400.
    readFrom("/s\n/r\n/t\n1 1 1\n");
    EXPECT_EQ(config().trainFolder, "/t");
    EXPECT_EQ(options().developerMode, 1);
    EXPECT_EQ(options().randomizeStationWait, 1);
    EXPECT_EQ(options().randomizeStationJam, 0);
    EXPECT_EQ(options().pathChancePercent, 20);
    EXPECT_EQ(options().customTime, 59400);
    EXPECT_EQ(options().signalSystemName, "");

    // Needed because the first read left "/r" and "/t" in the config, and the checks below expect
    // the built-in folders.
    initShellState(context.settings);
    readFrom("/s\n");
    EXPECT_EQ(config().simulatorFolder, "/s");
    EXPECT_EQ(config().routeFolder, builtIn.routeFolder);
    EXPECT_EQ(config().trainFolder, builtIn.trainFolder);
}

TEST_F(ConfigFileTest, NumbersAreOneStreamAcrossLines) {
    // Line 4 is one number short: line 5's first number fills it, and so on down the file.
    readFrom("/s\n/r\n/t\n0 0 0 0 0\n1 650 653 700\n20 710 0 0 59400\n0\nClassic");
    EXPECT_EQ(options().tiltingTrain, 1);
    EXPECT_EQ(options().timetableMode, 710);
    EXPECT_EQ(options().customTime, 59400);
    EXPECT_EQ(options().easeStrictness, 0);
    EXPECT_EQ(options().signalSystemName, "Classic");
}

TEST_F(ConfigFileTest, ReadingStopsAtTheFirstTextThatIsNoNumber) {
    readFrom("/s\n/r\n/t\n1 1 x 1 1 1\n651 654 702 35 711\n");
    EXPECT_EQ(options().developerMode, 1);
    EXPECT_EQ(options().randomizeTrackQuality, 1);
    EXPECT_EQ(options().randomizeStationWait, 0);
    EXPECT_EQ(options().signallingEffect, 650);
}

TEST_F(ConfigFileTest, SignalSystemName) {
    struct Case {
        std::string line7;
        std::string name;
    };
    // The overlong name is cut to its first 15 characters. An empty last line leaves the name that
    // was set before, which is why each case starts from "kept".
    const Case cases[] = {
        {"Classic", "Classic"},
        {"Classic\n", "Classic"},  // a hand-edited file's last line end is no part of the name
        {"Classic\r\n", "Classic"},
        {"An overlong system name", "An overlong sys"},
        {"", "kept"},
    };
    for (const Case& c : cases) {
        initShellState(context.settings);
        context.settings.options.signalSystemName = "kept";
        readFrom("/s\n/r\n/t\n0 0 0 0 0 0\n650 653 700 20 710\n0 0 59400 0\n" + c.line7);
        EXPECT_EQ(options().signalSystemName, c.name) << c.line7;
    }
}

}  // namespace
}  // namespace zendrik
