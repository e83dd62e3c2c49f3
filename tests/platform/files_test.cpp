/*
 * Runs the file functions against the real file system and checks both their results and their
 * failures: missing paths, and folders given where a file is expected. Each test that touches the
 * disk declares a temporary folder of its own, so it sets up what it reads. Contents, names and
 * sizes are often set up or checked through the standard library or the test folder instead, which
 * keeps an error shared by our reader and writer from hiding itself. Joining and splitting paths
 * is checked as text alone, with separate expectations for Windows and for other systems.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"
#include "support/utf8_path.h"

namespace zendrik {
namespace {

TEST(Files, WholeFilesExistRenameDelete) {
    testing::TempFolder folder;
    const std::string a = folder.file("a.txt");
    // The explicit length of 3 keeps the zero byte; a string made from the literal alone would end
    // after "x" and could not show that bytes behind a zero are written and read too.
    ASSERT_TRUE(writeWholeFile(a, std::string("x\0y", 3)));
    std::string content;
    ASSERT_TRUE(readWholeFile(a, content));
    EXPECT_EQ(content, std::string("x\0y", 3));
    // Read with room for a longer text to come.
    ASSERT_TRUE(readWholeFile(a, content, 4));
    EXPECT_EQ(content, std::string("x\0y", 3));
    // The 12 is the 3 bytes read times the 4 passed. It is a lower bound, as a string may hold
    // more room than it was asked for.
    EXPECT_GE(content.capacity(), 12u);
    EXPECT_TRUE(fileExists(a));
    // A folder is no file here, though pathTaken, tested further down, answers true for both.
    EXPECT_FALSE(fileExists(folder.path()));
    EXPECT_FALSE(fileExists(folder.file("missing")));
    EXPECT_TRUE(folderExists(folder.path()));

    const std::string b = folder.file("b.txt");
    ASSERT_TRUE(renameFile(a, b));
    EXPECT_FALSE(fileExists(a));
    EXPECT_TRUE(deleteFile(b));
    EXPECT_FALSE(deleteFile(b));
    // Missing parent folders are not created on the way; the write fails instead.
    EXPECT_FALSE(writeWholeFile(folder.file("no/such/folder/file"), "x"));
    // On Linux fopen can open a folder for reading and only the read itself fails, so a successful
    // open is not enough to report success.
    EXPECT_FALSE(readWholeFile(folder.path(), content));
}

TEST(Files, ListFolderGivesDotEntriesFirst) {
    testing::TempFolder folder;
    folder.write("one.rw", "");
    folder.makeFolder("sub");
    auto entries = listFolder(folder.path());
    ASSERT_TRUE(entries);
    // The four are the two dot entries, "one.rw" and "sub". Only the dot entries have a fixed
    // place, so "sub" is searched for by name.
    ASSERT_EQ(entries->size(), 4u);
    EXPECT_EQ((*entries)[0].name, ".");
    EXPECT_EQ((*entries)[1].name, "..");
    auto sub = std::find_if(entries->begin(), entries->end(),
                            [](const FolderEntry& e) { return e.name == "sub"; });
    ASSERT_NE(sub, entries->end());
    EXPECT_TRUE(sub->isFolder);
    // A file or an absent path gives no list at all, which callers can tell from an empty folder,
    // whose list still has its dot entries.
    EXPECT_FALSE(listFolder(folder.file("one.rw")));
    EXPECT_FALSE(listFolder(folder.file("absent")));
}

TEST(Files, JoinAndParent) {
#ifdef _WIN32
    // One separator style in what is shown: slashes given by the user become backslashes.
    EXPECT_EQ(joinPath("../routes", "qeltemp.csv"), "..\\routes\\qeltemp.csv");
    EXPECT_EQ(joinPath("c:\\vorn", "objects/tree.x"), "c:\\vorn\\objects\\tree.x");
    // A drive's root keeps its backslash, because "c:" alone means the current folder of that
    // drive on Windows.
    const std::pair<const char*, const char*> parents[] = {{"c:\\a\\b", "c:\\a"},
                                                           {"c:\\a\\b\\", "c:\\a"},
                                                           {"c:\\a", "c:\\"},
                                                           {"c:", "c:\\"},
                                                           {"../routes/x.csv", "..\\routes"},
                                                           {"a", "."},
                                                           {"..", "..\\.."},
                                                           {"a/..", "a\\..\\.."}};
#else
    EXPECT_EQ(joinPath("/routes", "objects\\tree.x"), "/routes/objects/tree.x");
    // The separator is added even when the folder already ends in one.
    EXPECT_EQ(joinPath("/", "a"), "//a");
    // A last part of ".." cannot simply be cut off: that would turn "a/.." into "a", which lies
    // below it, so another ".." is added. The root is its own parent, so a loop climbing upwards
    // must stop when the path no longer changes.
    const std::pair<const char*, const char*> parents[] = {
        {"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"},     {"/", "/"},
        {"a/b", "a"},   {"a", "."},      {"..", "../.."}, {"a/..", "a/../.."}};
#endif
    for (const auto& [folder, parent] : parents) EXPECT_EQ(parentFolder(folder), parent) << folder;
}

TEST(Files, TheStartOfAFileIsReadUpToTheBytesAsked) {
    testing::TempFolder folder;
    const std::string path = folder.write("text", "0123456789");
    // The old text shows that the result replaces what the string held and is not added to it.
    std::string out = "old";
    ASSERT_TRUE(readFileStart(path, 4, out));
    EXPECT_EQ(out, "0123");
    // Asking for more than the file holds is no failure: 100 bytes asked, 10 given.
    ASSERT_TRUE(readFileStart(path, 100, out));
    EXPECT_EQ(out, "0123456789");
    EXPECT_FALSE(readFileStart(folder.file("missing"), 4, out));
    // A failed read empties the string, so the ten digits of the call before cannot pass for this
    // file's start.
    EXPECT_EQ(out, "");
    EXPECT_FALSE(readFileStart(folder.path(), 4, out));
}

TEST(Files, RenameReplacesAnExistingFile) {
    testing::TempFolder folder;
    const std::string from = folder.write("new.tmp", "new text");
    // The old text is the longer one, so any part of it left behind would show in the comparison
    // below.
    const std::string to = folder.write("qel.tmp", "old text, longer than the new");
    ASSERT_TRUE(renameFile(from, to));
    EXPECT_EQ(folder.read("qel.tmp"), "new text");
    EXPECT_FALSE(pathTaken(from));
    EXPECT_TRUE(pathTaken(to));
    EXPECT_TRUE(pathTaken(folder.path()));
    EXPECT_FALSE(renameFile(folder.file("absent"), to));
    // A rename that fails for want of its source must leave the target as it was.
    EXPECT_EQ(folder.read("qel.tmp"), "new text");
}

// Names outside ASCII, in and outside a Western code page, for files and folders alike.
TEST(Files, NamesOutsideAsciiWorkEverywhere) {
    testing::TempFolder root;
    const std::string folder = joinPath(root.path(), "Маршруты Zürich");
    std::filesystem::create_directory(testing::utf8Path(folder));
    ASSERT_TRUE(folderExists(folder));
    const std::string names[] = {"Zürich-line.csv", "Москва.csv"};
    for (const std::string& name : names) {
        const std::string path = joinPath(folder, name);
        ASSERT_TRUE(writeWholeFile(path, "route " + name)) << name;
        // The name on disk is the one given, not its bytes read in some code page.
        EXPECT_TRUE(std::filesystem::is_regular_file(testing::utf8Path(path))) << name;
        EXPECT_TRUE(fileExists(path)) << name;
        std::string content;
        ASSERT_TRUE(readWholeFile(path, content)) << name;
        EXPECT_EQ(content, "route " + name);
    }
    auto entries = listFolder(folder);
    ASSERT_TRUE(entries);
    std::vector<std::string> listed;
    for (const FolderEntry& entry : *entries) listed.push_back(entry.name);
    // The sort starts after the two dot entries, whose place is part of what is checked. The rest
    // goes by bytes: "Z" is 0x5A and the first byte of "М" in UTF-8 is 0xD0, so the Zürich file
    // comes first.
    std::sort(listed.begin() + 2, listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{".", "..", "Zürich-line.csv", "Москва.csv"}));

    const std::string moved = joinPath(folder, "Санкт-Петербург.csv");
    ASSERT_TRUE(renameFile(joinPath(folder, "Москва.csv"), moved));
    EXPECT_TRUE(fileExists(moved));
    EXPECT_TRUE(deleteFile(moved));
    EXPECT_FALSE(pathTaken(moved));
}

TEST(Files, TheCurrentDirectoryIsGivenInUtf8) {
    testing::TempFolder root;
    const std::string folder = root.makeFolder("Köln Киев");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(testing::utf8Path(folder));
    const std::string current = currentDirectory();
    // The current directory belongs to the whole process, so it is put back before anything is
    // checked. Windows also refuses to delete a folder that is some process's current one.
    std::filesystem::current_path(before);
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, and the system may report the resolved path.
    EXPECT_EQ(std::filesystem::canonical(testing::utf8Path(current)),
              std::filesystem::canonical(testing::utf8Path(folder)));
    EXPECT_NE(current.find("Köln Киев"), std::string::npos) << current;
}

// A file of more than 2 GiB (a size a 32-bit file offset cannot hold) is read whole. The file is
// sparse where the file system allows, so only its two ends take space.
TEST(Files, AFileOfMoreThanTwoGibibytesIsReadWhole) {
    // This is 2147483664 bytes, 17 more than the largest signed 32-bit number, 2147483647.
    constexpr std::uint64_t Size = (std::uint64_t{1} << 31) + 16;
    testing::TempFolder folder;
    const std::string path = folder.file("large.bin");
    {
        std::ofstream out(testing::utf8Path(path), std::ios::binary);
        out << "head";
        // Writing after a seek past the end leaves a gap that reads as zeros. Starting 4 bytes
        // before Size makes "tail" end exactly there. The enclosing block then closes the stream,
        // so the size is taken from a fully written file.
        out.seekp(static_cast<std::streamoff>(Size - 4));
        out << "tail";
        ASSERT_TRUE(out.good());
    }
    ASSERT_EQ(std::filesystem::file_size(testing::utf8Path(path)), Size);
    std::string content;
    ASSERT_TRUE(readWholeFile(path, content));
    ASSERT_EQ(content.size(), Size);
    EXPECT_EQ(content.substr(0, 4), "head");
    EXPECT_EQ(content.substr(content.size() - 4), "tail");
    // The middle byte lies in the gap, so it must come back as zero.
    EXPECT_EQ(content[content.size() / 2], '\0');
}

}  // namespace
}  // namespace zendrik
