#include "shell/route_list_hint.h"

#include <gtest/gtest.h>

#include "platform/recording_user_interface.h"
#include "shell/app_context.h"
#include "shell/config_file.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

TEST(RouteListHint, FirstStartMissingFolderAndAWorkingOne) {
    testing::TempFolder folder;
    RecordingUserInterface ui;
    AppContext context(ui, folder.path());
    initShellState(context.settings);
    // No qel10.cfg: the built-in folder is a guess the user never made.
    readConfig(context);
    if (!folderExists(context.settings.shell.browseFolder)) {
        EXPECT_EQ(routeListHint(context).text, "No route folder set: open Menu \u203a Configure");
        EXPECT_TRUE(routeListHint(context).offersConfigure);
    }
    context.settings.shell.browseFolder.clear();
    EXPECT_EQ(routeListHint(context).text, "No route folder set: open Menu \u203a Configure");

    folder.write(ConfigFileName, "/sim\n" + folder.file("gone") + "\n/trains\n");
    readConfig(context);
    EXPECT_EQ(routeListHint(context).text, "Folder not found: " + folder.file("gone"));

    context.settings.shell.browseFolder = folder.makeFolder("routes");
    EXPECT_EQ(routeListHint(context).text, "");
    EXPECT_FALSE(routeListHint(context).offersConfigure);
}

}  // namespace
}  // namespace zendrik
