/*
 * Checks the hint shown in place of an empty route or train list. The text depends on two things:
 * whether the list's folder is set and exists, and whether a configuration file is there to show
 * that the user chose it. The first test follows one context through successive states, so its
 * steps depend on their order; the second runs a table of separate cases against both lists.
 */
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
    // The built-in folder may happen to exist on the machine that runs the test, and the hint
    // would then be empty, so the texts are checked only when it is missing.
    if (!folderExists(context.settings.shell.browseFolder)) {
        EXPECT_EQ(routeListHint(context).text, "No route folder set: open Menu \u203a Configure");
        EXPECT_TRUE(routeListHint(context).offersConfigure);
    }
    context.settings.shell.browseFolder.clear();
    EXPECT_EQ(routeListHint(context).text, "No route folder set: open Menu \u203a Configure");

    // The second line of the configuration becomes the browse folder. It names a folder that was
    // never made, so the hint now gives its path.
    folder.write(ConfigFileName, "/sim\n" + folder.file("gone") + "\n/trains\n");
    readConfig(context);
    EXPECT_EQ(routeListHint(context).text, "Folder not found: " + folder.file("gone"));

    // The configuration file still names the missing folder, but the hint follows the current
    // setting, which now exists.
    context.settings.shell.browseFolder = folder.makeFolder("routes");
    EXPECT_EQ(routeListHint(context).text, "");
    EXPECT_FALSE(routeListHint(context).offersConfigure);
}

// Both lists' hints by the folder each shows: none set, set in qel10.cfg but missing, or there.
TEST(ListHint, RouteAndTrainFoldersAlike) {
    enum class Folder { Empty, Missing, Present };
    // A row gives the state of both lists' folders and the texts expected for it. PATH stands in
    // because the temporary folder's path is known only at run time.
    struct Case {
        bool configFile;
        Folder folder;
        const char* routeText;  // with PATH for the folder
        const char* trainText;
    };
    // Without a configuration file a missing folder reads as not set, and with one it is named. An
    // empty path is not set either way, and an existing folder gives no hint either way.
    const Case cases[] = {
        {false, Folder::Empty, "No route folder set: open Menu \u203a Configure",
         "No train folder set: open Menu \u203a Configure"},
        {false, Folder::Missing, "No route folder set: open Menu \u203a Configure",
         "No train folder set: open Menu \u203a Configure"},
        {true, Folder::Empty, "No route folder set: open Menu \u203a Configure",
         "No train folder set: open Menu \u203a Configure"},
        {true, Folder::Missing, "Folder not found: PATH", "Folder not found: PATH"},
        {false, Folder::Present, "", ""},
        {true, Folder::Present, "", ""},
    };
    for (const Case& test : cases) {
        testing::TempFolder folder;
        RecordingUserInterface ui;
        AppContext context(ui, folder.path());
        initShellState(context.settings);
        // Nothing here calls readConfig, so the presence of the file is what counts for the test;
        // the folders are assigned directly below.
        if (test.configFile) folder.write(ConfigFileName, "/sim\n/routes\n/trains\n");
        const std::string path = test.folder == Folder::Empty     ? std::string()
                                 : test.folder == Folder::Missing ? folder.file("gone")
                                                                  : folder.makeFolder("here");
        // Takes the text by value, so the table stays unchanged, and swaps the four letters of
        // PATH for the row's path. Texts without PATH come back as they are.
        const auto expected = [&](std::string text) {
            if (const auto at = text.find("PATH"); at != std::string::npos)
                text.replace(at, 4, path);
            return text;
        };
        // The loop variable refers into the array, so the pointer difference is the row's index,
        // counted from 0.
        const std::string label = std::to_string(&test - cases);
        context.settings.shell.browseFolder = path;
        context.settings.config.trainFolder = path;
        const ListHint route = routeListHint(context);
        const ListHint train = trainListHint(context);
        EXPECT_EQ(route.text, expected(test.routeText)) << label;
        EXPECT_EQ(train.text, expected(test.trainText)) << label;
        // Configure is offered exactly when there is a hint to show.
        EXPECT_EQ(route.offersConfigure, !route.text.empty()) << label;
        EXPECT_EQ(train.offersConfigure, !train.text.empty()) << label;
    }
}

}  // namespace
}  // namespace zendrik
