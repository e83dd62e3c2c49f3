/*
 * Checks that arguments reach a started program unchanged, first in the text of a Windows command
 * line, then by starting a real program and comparing the record it writes with what was passed.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/utf8_path.h"

namespace zendrik {
namespace {

TEST(WindowsCommandLine, EveryArgumentSplitsBackAsGiven) {
    struct Case {
        std::vector<std::string> arguments;
        std::string line;
    };
    // An empty argument needs its pair of quotes, or it would vanish from the line. For a,
    // backslash, quote, b the backslash is doubled and the quote gets one of its own, which makes
    // three backslashes before the quote. The path "c:\x\" has no blank, needs no quotes and so
    // keeps its single last backslash.
    const Case cases[] = {
        {{"vorn.exe", "route.csv"}, "vorn.exe route.csv"},
        {{"c:\\program files\\vorn\\vorn.exe", "c:\\routes\\a b.csv", "/d=1"},
         "\"c:\\program files\\vorn\\vorn.exe\" \"c:\\routes\\a b.csv\" /d=1"},
        {{"p", ""}, "p \"\""},
        {{"p", "say \"hi\""}, "p \"say \\\"hi\\\"\""},
        {{"p", "a\"b"}, "p \"a\\\"b\""},
        // Backslashes count only before a quote, the closing one included.
        {{"p", "c:\\x\\"}, "p c:\\x\\"},
        {{"p", "c:\\my routes\\"}, "p \"c:\\my routes\\\\\""},
        {{"p", "a\\\"b"}, "p \"a\\\\\\\"b\""},
        {{"p", "a\\\\b c"}, "p \"a\\\\b c\""},
        {{"p", "tab\there"}, "p \"tab\there\""},
        {{"p", "Zürich-line.csv"}, "p Zürich-line.csv"},
    };
    for (const Case& c : cases) EXPECT_EQ(windowsCommandLine(c.arguments), c.line) << c.line;
}

// A started program gets every argument as it was given, and our working folder when given none.
// The stand-in simulator records its name, its arguments and its working folder in
// simulator-record.txt in the folder above its own.
TEST(Process, StartDetachedPassesEveryArgumentThrough) {
    testing::TempFolder folder;
    EXPECT_FALSE(startDetached({}).started());
    EXPECT_FALSE(startDetached({folder.file("missing-program")}).started());

    // The blank and the Cyrillic letters put the program's own path to the same test as its
    // arguments.
    const std::string program = joinPath(folder.makeFolder("Программа bin"), "vorn net.exe");
    std::filesystem::copy_file(testing::utf8Path(ZENDRIK_STAND_IN_PATH),
                               testing::utf8Path(program));
    const std::vector<std::string> arguments = {
        "plain",         "with space",      "",
        "quote\"inside", "c:\\trailing\\",  "c:\\my routes\\",
        "a\\\"b",        "Zürich-line.csv", "Москва.csv"};
    std::vector<std::string> command = {program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ASSERT_TRUE(startDetached(command).started());

    const std::string record = folder.file("simulator-record.txt");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The start does not wait for the program, so the record file is the sign that it ran.
    while (!fileExists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text;
    ASSERT_TRUE(readWholeFile(record, text));
    std::vector<std::string> lines;
    std::istringstream in(text);
    // An empty argument is an empty line in the record, and getline keeps it as an entry, so a
    // lost one would shift the list.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::string> expected = {"vorn net.exe"};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    // No working folder was passed, so the program must report the one this test runs in.
    expected.push_back("in " + currentDirectory());
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace zendrik
