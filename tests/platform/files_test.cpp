#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/console_user_interface.h"
#include "platform/process.h"
#include "platform/recording_user_interface.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

TEST(Files, WholeFilesExistRenameDelete) {
    testing::TempFolder folder;
    const std::string a = folder.file("a.txt");
    ASSERT_TRUE(writeWholeFile(a, std::string("x\0y", 3)));
    std::string content;
    ASSERT_TRUE(readWholeFile(a, content));
    EXPECT_EQ(content, std::string("x\0y", 3));
    EXPECT_TRUE(fileExists(a));
    EXPECT_FALSE(fileExists(folder.path()));
    EXPECT_FALSE(fileExists(folder.file("missing")));
    EXPECT_TRUE(folderExists(folder.path()));

    const std::string b = folder.file("b.txt");
    ASSERT_TRUE(renameFile(a, b));
    EXPECT_FALSE(fileExists(a));
    EXPECT_TRUE(deleteFile(b));
    EXPECT_FALSE(deleteFile(b));
    EXPECT_FALSE(writeWholeFile(folder.file("no/such/folder/file"), "x"));
    EXPECT_FALSE(readWholeFile(folder.path(), content));
}

TEST(Files, ListFolderGivesDotEntriesFirst) {
    testing::TempFolder folder;
    folder.write("one.rw", "");
    folder.makeFolder("sub");
    auto entries = listFolder(folder.path());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 4u);
    EXPECT_EQ((*entries)[0].name, ".");
    EXPECT_EQ((*entries)[1].name, "..");
    auto sub = std::find_if(entries->begin(), entries->end(),
                            [](const FolderEntry& e) { return e.name == "sub"; });
    ASSERT_NE(sub, entries->end());
    EXPECT_TRUE(sub->isFolder);
    EXPECT_FALSE(listFolder(folder.file("one.rw")));
    EXPECT_FALSE(listFolder(folder.file("absent")));
}

TEST(Files, JoinAndParent) {
    EXPECT_EQ(joinPath("/routes", "objects\\tree.x"), "/routes/objects/tree.x");
    EXPECT_EQ(joinPath("/", "a"), "//a");
    const std::pair<const char*, const char*> parents[] = {
        {"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"},     {"/", "/"},
        {"a/b", "a"},   {"a", "."},      {"..", "../.."}, {"a/..", "a/../.."}};
    for (const auto& [folder, parent] : parents) EXPECT_EQ(parentFolder(folder), parent) << folder;
}

TEST(Process, StartDetachedReportsFailure) {
    testing::TempFolder folder;
    EXPECT_FALSE(startDetached({}).started());
    EXPECT_FALSE(startDetached({folder.file("missing-program")}).started());
    const std::string marker = folder.file("ran");
    EXPECT_TRUE(startDetached({"/bin/sh", "-c", "echo started > \"$0\"", marker}).started());
    for (int i = 0; i < 200 && !fileExists(marker); ++i) ::usleep(10000);
    EXPECT_TRUE(fileExists(marker));
}

TEST(UserInterfaces, ErrorTextsAndAnswers) {
    EXPECT_EQ(errorBoxText("#value command, value not found.", "speed"),
              "#value command, value not found.\n\nspeed");
    RecordingUserInterface ui;
    ui.answers = {false};
    ui.showError("plain");
    EXPECT_FALSE(ui.askYesNo("Choice", "?"));
    EXPECT_TRUE(ui.askYesNo("Choice", "?"));
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(ui.errors()[0], "plain");

    std::FILE* err = std::tmpfile();
    std::FILE* in = std::tmpfile();
    ConsoleUserInterface console(stdout, err, in);
    console.showError("Could not read file:", "/x/y");
    EXPECT_TRUE(console.askYesNo("Choice", "?"));  // no terminal: yes
    console.presetAnswer = false;
    EXPECT_FALSE(console.askYesNo("Choice", "?"));
    std::rewind(err);
    char text[128] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, err);
    EXPECT_EQ(std::string(text, n), "Error: Could not read file:\n/x/y\n");
    std::fclose(err);
    std::fclose(in);
}

}  // namespace
}  // namespace zendrik
