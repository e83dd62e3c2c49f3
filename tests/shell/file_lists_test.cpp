/*
 * Checks the route and train lists of the file browser against a real folder tree. Filling a list
 * reads a folder; selecting an entry records the choice in the shell state and decides whether
 * Select is enabled; activating a folder entry opens it and refills the route list. The choices
 * live in two places, the FileLists and the context's shell state, and the tests check that they
 * stay in step. The fixture builds the same tree for each test, and entries are mostly found by
 * text because their positions change with every refill.
 */
#include "shell/file_lists.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "shell/app_context.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

using testing::TempFolder;
using Entries = std::vector<std::string>;

// A route folder with every kind of entry, and a train folder of two trains and a non-train.
class FileListsTest : public ::testing::Test {
  protected:
    // The names probe the route filter: mixed case, bare extensions, near misses such as "x.kvtt"
    // and "e.r w", and the program's own qeltemp.csv. "folder.csv" is a folder, so its ending must
    // not make it a route file.
    FileListsTest() : context(ui, folder.path()) {
        routes = folder.makeFolder("routes");
        for (const char* name : {"a.RW", "b.Csv", "c.KVT", "d.txt", "qeltemp.csv", ".rw", ".csv",
                                 "x.kvtt", "qeltemp.csv.kvt", "e.r w"})
            folder.write(std::string("routes/") + name, "x");
        folder.write("routes/x/inner.rw", "x");
        folder.makeFolder("routes/folder.csv");
        trains = folder.makeFolder("trains");
        folder.write("trains/Beta/train.dat", "");
        folder.write("trains/alpha/train.dat", "");
        folder.write("trains/NoTrain/train.txt", "x");
        context.settings.config.routeFolder = routes;
        context.settings.config.trainFolder = trains;
        context.settings.shell.browseFolder = routes;
    }

    // Finds an entry by its exact text. ADD_FAILURE marks the test as failed but does not stop it,
    // so the caller carries on with -1.
    int indexOf(const Entries& entries, const std::string& text) const {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == text) return static_cast<int>(i);
        ADD_FAILURE() << "no entry " << text;
        return -1;
    }

    // folder and ui are declared before context because the constructor passes both to it, and
    // members are built in declaration order.
    TempFolder folder;
    RecordingUserInterface ui;
    AppContext context;
    std::string routes;
    std::string trains;
};

TEST_F(FileListsTest, RouteListHoldsFoldersThenRouteFilesInSortedOrder) {
    FileLists lists;
    ASSERT_TRUE(fillRouteList(lists, routes));
    // Folders come first, led by the way up. Of the ten files only three remain: the text file,
    // the bare extensions, the near misses and both qeltemp names are left out.
    EXPECT_EQ(lists.routeEntries,
              (Entries{"  (..)", "  (folder.csv)", "  (x)", "a.RW", "b.Csv", "c.KVT"}));
    EXPECT_EQ(lists.folderLine, routes);
}

TEST_F(FileListsTest, FolderThatCannotBeOpenedLeavesTheListsAsTheyWere) {
    FileLists lists;
    ASSERT_TRUE(fillRouteList(lists, routes));
    ASSERT_TRUE(fillTrainList(lists, trains));
    const FileLists before = lists;
    EXPECT_FALSE(fillRouteList(lists, folder.file("missing")));
    // A file given as the folder must fail in the same way as a path that does not exist.
    EXPECT_FALSE(fillTrainList(lists, folder.file("routes/a.RW")));
    EXPECT_EQ(lists.routeEntries, before.routeEntries);
    EXPECT_EQ(lists.folderLine, before.folderLine);
    EXPECT_EQ(lists.trainEntries, before.trainEntries);
}

TEST_F(FileListsTest, TrainListHoldsOnlyFoldersWithTrainDat) {
    FileLists lists;
    ASSERT_TRUE(fillTrainList(lists, trains));
    // The order ignores case: by plain byte values "Beta" would come before "alpha". NoTrain has a
    // train.txt but no train.dat and is left out.
    EXPECT_EQ(lists.trainEntries, (Entries{"alpha", "Beta"}));
}

TEST(FileLists, RouteFileNamesAndColours) {
    struct Case {
        const char* name;
        bool route;
        EntryColour colour;
    };
    // The colour and the route test are separate questions: ".rw" and "arw" get the colour of an
    // rw route, yet neither is a route file name.
    const Case cases[] = {
        {"a.rw", true, {255, 207, 207}},   {"A.RW", true, {255, 207, 207}},
        {"b.csv", true, {225, 255, 193}},  {"c.Kvt", true, {221, 222, 255}},
        {".rw", false, {255, 207, 207}},   {".kvt", false, {221, 222, 255}},
        {"arw", false, {255, 207, 207}},   {"a,csv", false, {225, 255, 193}},
        {"d.txt", false, {221, 222, 255}}, {"  (x)", false, {255, 240, 193}},
        {"e.bmp", false, {255, 255, 255}}, {"", false, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isRouteFileName(c.name), c.route) << c.name;
        EXPECT_EQ(routeEntryColour(c.name), c.colour) << c.name;
    }
    EXPECT_TRUE(isFolderEntry("  (..)"));
    // A folder entry needs both the two leading blanks and the closing bracket, so a file that
    // merely has a bracketed name is not mistaken for a folder.
    EXPECT_FALSE(isFolderEntry("(x)"));
    EXPECT_FALSE(isFolderEntry("  (x"));
    EXPECT_EQ(folderEntryText("x"), "  (x)");
}

TEST_F(FileListsTest, SelectIsEnabledOnlyWithARouteFileAndATrain) {
    FileLists lists = openFileLists(context);
    ShellState& shell = context.settings.shell;
    // The train is picked first here, to show that Select waits for the route file as well,
    // whichever of the two comes first.
    selectTrainEntry(context, lists, indexOf(lists.trainEntries, "Beta"));
    EXPECT_EQ(shell.selectedTrain, "Beta");
    EXPECT_FALSE(lists.selectEnabled);

    selectRouteEntry(context, lists, indexOf(lists.routeEntries, "c.KVT"));
    EXPECT_EQ(shell.routeKind, RouteKind::Kvt);
    EXPECT_EQ(shell.selectedRouteFile, "c.KVT");
    EXPECT_TRUE(lists.selectEnabled);

    selectRouteEntry(context, lists, indexOf(lists.routeEntries, "a.RW"));
    EXPECT_EQ(shell.routeKind, RouteKind::Rw);
    selectRouteEntry(context, lists, indexOf(lists.routeEntries, "b.Csv"));
    EXPECT_EQ(shell.routeKind, RouteKind::Csv);
    EXPECT_TRUE(lists.selectEnabled);

    // Moving onto the folder entry only marks it: Select off, no route kind, same folder.
    selectRouteEntry(context, lists, indexOf(lists.routeEntries, "  (x)"));
    EXPECT_FALSE(lists.selectEnabled);
    EXPECT_EQ(shell.routeKind, RouteKind::None);
    EXPECT_EQ(shell.browseFolder, routes);
    EXPECT_EQ(lists.routeSelection, indexOf(lists.routeEntries, "  (x)"));
    selectRouteEntry(context, lists, indexOf(lists.routeEntries, "b.Csv"));
    EXPECT_EQ(shell.routeKind, RouteKind::Csv);

    // Activating it opens x: Select off, no route kind, the list shows x.
    EXPECT_TRUE(activateRouteEntry(context, lists, indexOf(lists.routeEntries, "  (x)")));
    EXPECT_FALSE(lists.selectEnabled);
    EXPECT_EQ(shell.routeKind, RouteKind::None);
    EXPECT_EQ(shell.browseFolder, routes + PathSeparator + "x");
    EXPECT_EQ(lists.folderLine, routes + PathSeparator + "x");
    EXPECT_EQ(lists.routeEntries, (Entries{"  (..)", "inner.rw"}));
    // The old selection was an index into the previous list and would point at an unrelated entry
    // after the refill.
    EXPECT_EQ(lists.routeSelection, NoSelection);

    // A train picked while only a folder entry was clicked does not enable Select.
    selectTrainEntry(context, lists, indexOf(lists.trainEntries, "alpha"));
    // The train alone is not enough after the folder change, although a route file had been chosen
    // before it: opening x dropped that choice.
    EXPECT_FALSE(lists.selectEnabled);
    selectRouteEntry(context, lists, indexOf(lists.routeEntries, "inner.rw"));
    EXPECT_TRUE(lists.selectEnabled);

    // Activating a route file selects it and opens nothing.
    EXPECT_FALSE(activateRouteEntry(context, lists, indexOf(lists.routeEntries, "inner.rw")));
    EXPECT_EQ(shell.browseFolder, routes + PathSeparator + "x");

    // And back up.
    EXPECT_TRUE(activateRouteEntry(context, lists, indexOf(lists.routeEntries, "  (..)")));
    EXPECT_EQ(shell.browseFolder, routes);
    // The same six entries as when the list was first filled, so going up reads the parent again
    // in full.
    EXPECT_EQ(lists.routeEntries.size(), 6u);
    EXPECT_FALSE(lists.selectEnabled);
}

TEST_F(FileListsTest, FolderThatVanishedChangesNothing) {
    FileLists lists = openFileLists(context);
    // Removed after the list was filled, so the entry for x is still shown although the folder
    // behind it is gone.
    std::filesystem::remove_all(routes + PathSeparator + "x");
    // Activating must report the failure and keep both the browse folder and the six entries,
    // rather than leave the user in a folder that cannot be listed.
    EXPECT_FALSE(activateRouteEntry(context, lists, indexOf(lists.routeEntries, "  (x)")));
    EXPECT_EQ(context.settings.shell.browseFolder, routes);
    EXPECT_EQ(lists.routeEntries.size(), 6u);
    EXPECT_FALSE(lists.selectEnabled);
}

TEST(FileLists, GoingUp) {
    struct Case {
        const char* folder;
        const char* above;
    };
#ifndef _WIN32
    // The root is its own parent, and a name without a separator has nothing above it, so both
    // come back unchanged instead of as an empty path.
    const Case posix[] = {
        {"/", "/"}, {"/a", "/"}, {"/a/b", "/a"}, {"routes", "routes"}, {"base/routes", "base"}};
    for (const Case& c : posix) EXPECT_EQ(folderAbove(c.folder), c.above) << c.folder;
#else
    for (const Case& c : {Case{"c:\\a\\b", "c:\\a"}, Case{"routes", "routes"}})
        EXPECT_EQ(folderAbove(c.folder), c.above) << c.folder;
#endif
    // The drive form works on the text alone, so it is tested on every platform. Going up from
    // "c:\a" keeps the backslash of "c:\", and the drive's root stays where it is.
    const Case drive[] = {
        {"c:\\a\\b", "c:\\a"}, {"c:\\a", "c:\\"}, {"c:\\", "c:\\"}, {"routes", "routes"}};
    for (const Case& c : drive) EXPECT_EQ(folderAboveOnDrive(c.folder), c.above) << c.folder;
}

TEST_F(FileListsTest, ConfigureRefillBrowsesTheRouteFolderAgain) {
    FileLists lists = openFileLists(context);
    // Moves away from the configured folder and makes a full selection first, so that the refill
    // has something to undo.
    activateRouteEntry(context, lists, indexOf(lists.routeEntries, "  (x)"));
    selectRouteEntry(context, lists, indexOf(lists.routeEntries, "inner.rw"));
    selectTrainEntry(context, lists, 0);
    ASSERT_TRUE(lists.selectEnabled);

    // Goes back to the configured route folder even though x was being browsed, and drops both
    // selections, so Select is off until the user chooses again.
    refillAfterConfigure(context, lists);
    EXPECT_EQ(context.settings.shell.browseFolder, routes);
    EXPECT_EQ(lists.folderLine, routes);
    EXPECT_EQ(lists.routeSelection, NoSelection);
    EXPECT_EQ(lists.trainSelection, NoSelection);
    EXPECT_FALSE(lists.selectEnabled);

    context.settings.config.routeFolder = folder.file("gone");
    refillAfterConfigure(context, lists);
    // Unlike a failed fillRouteList, which keeps the old entries, the refill empties the route
    // list and shows the configured folder's name. The train list is filled on its own and is not
    // affected.
    EXPECT_TRUE(lists.routeEntries.empty());
    EXPECT_EQ(lists.folderLine, folder.file("gone"));
    EXPECT_EQ(lists.trainEntries, (Entries{"alpha", "Beta"}));
}

}  // namespace
}  // namespace zendrik
