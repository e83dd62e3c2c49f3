/*
 * Checks the small key=value file that remembers the last folder, route, train and launcher
 * between runs. The first test covers the text form alone. The fixture tests go the whole way:
 * choices made in the file lists are gathered, written, read by a second context on the same
 * folder and applied to its freshly opened lists. Restoring looks the names up again, so a folder,
 * route or train that is gone is left out.
 */
#include "shell/desktop_settings.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "shell/app_context.h"
#include "shell/config_file.h"
#include "shell/file_lists.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

TEST(DesktopSettings, TextRoundTripsAndToleratesOtherLines) {
    const DesktopSettings settings{"/r/sub", "line.csv", "Express", "wine"};
    EXPECT_EQ(formatDesktopSettings(settings),
              "# Zendrik desktop settings\nfolder=/r/sub\nroute=line.csv\ntrain=Express\n"
              "launcher=wine\n");
    EXPECT_EQ(parseDesktopSettings(formatDesktopSettings(settings)), settings);
    // A line is split at its first '=', so the train is "a=b". The unknown key and the line
    // without '=' are skipped, carriage returns are dropped, and an empty value is allowed.
    EXPECT_EQ(parseDesktopSettings("future=1\r\ntrain=a=b\r\nnonsense\nfolder="),
              (DesktopSettings{"", "", "a=b", ""}));
    // A value with a line break keeps its first line only.
    EXPECT_EQ(parseDesktopSettings(formatDesktopSettings({"/a\nroute=evil.csv", "", "", ""})),
              (DesktopSettings{"/a", "", "", ""}));
}

class DesktopSettingsTest : public ::testing::Test {
  protected:
    // Builds one route at the top, one in a subfolder, and two trains, so that restoring has to
    // change the folder and pick entries that are not first in their lists.
    void SetUp() override {
        folder.write("routes/a.csv", "");
        folder.write("routes/sub/b.rw", "");
        folder.write("trains/Express/train.dat", "");
        folder.write("trains/Local/train.dat", "");
        context.settings.config = {"", folder.file("routes"), folder.file("trains"), ""};
        context.settings.shell.browseFolder = folder.file("routes");
    }
    testing::TempFolder folder;
    RecordingUserInterface ui;
    // Comes after folder and ui because its initializer uses both.
    AppContext context{ui, folder.path()};
};

TEST_F(DesktopSettingsTest, LastFolderRouteAndTrainComeBack) {
    FileLists lists = openFileLists(context);
    // Index 1 is used twice with different meanings. The list first holds "  (..)", "  (sub)" and
    // "a.csv"; opening sub refills it with "  (..)" and "b.rw", so index 1 is then the route file.
    activateRouteEntry(context, lists, 1);  // "  (sub)"
    selectRouteEntry(context, lists, 1);    // b.rw
    selectTrainEntry(context, lists, 1);    // Local
    context.settings.config.simulatorLauncher = "wine";
    ASSERT_TRUE(writeDesktopSettings(context, desktopSettingsOf(context, lists)));

    RecordingUserInterface otherUi;
    // A second context on the same folder plays the next start of the program: it finds the file
    // the first one wrote but shares no state with it.
    AppContext next(otherUi, folder.path());
    next.settings.config = context.settings.config;
    // The config was copied from the first context, so the launcher is cleared here; otherwise the
    // last check would pass without the file.
    next.settings.config.simulatorLauncher.clear();
    next.settings.shell.browseFolder = folder.file("routes");
    FileLists nextLists = openFileLists(next);
    // The lists must be open before this call, as the remembered route and train are selected
    // among their entries.
    restoreDesktopSettings(next, nextLists, readDesktopSettings(next));
    EXPECT_EQ(next.settings.shell.browseFolder, folder.file("routes/sub"));
    EXPECT_EQ(nextLists.folderLine, folder.file("routes/sub"));
    EXPECT_EQ(next.settings.shell.selectedRouteFile, "b.rw");
    EXPECT_EQ(next.settings.shell.routeKind, RouteKind::Rw);
    EXPECT_EQ(next.settings.shell.selectedTrain, "Local");
    EXPECT_TRUE(nextLists.selectEnabled);
    EXPECT_EQ(next.settings.config.simulatorLauncher, "wine");
}

TEST_F(DesktopSettingsTest, VanishedChoicesAreLeftOut) {
    FileLists lists = openFileLists(context);
    // The folder, the route and the train all name things that do not exist. The browser stays
    // where it was and nothing gets selected.
    restoreDesktopSettings(context, lists, {folder.file("gone"), "x.csv", "Ghost", ""});
    EXPECT_EQ(context.settings.shell.browseFolder, folder.file("routes"));
    EXPECT_EQ(lists.routeSelection, NoSelection);
    EXPECT_EQ(lists.trainSelection, NoSelection);
    EXPECT_FALSE(lists.selectEnabled);
    // Nothing selected: nothing remembered but the folder.
    EXPECT_EQ(desktopSettingsOf(context, lists),
              (DesktopSettings{folder.file("routes"), "", "", ""}));
}

}  // namespace
}  // namespace zendrik
