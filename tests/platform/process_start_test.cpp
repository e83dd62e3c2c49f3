// Why a start fails, the working folder of a started program, and how the program to start is
// found: what the simulator launch builds on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/program_search.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32

// The mode is set by chmod after writing because the process's umask does not narrow it, as it
// would the mode of a newly created file.
std::string executableFile(const testing::TempFolder& folder, std::string_view name,
                           std::string_view bytes, mode_t mode = 0755) {
    const std::string path = folder.write(name, bytes);
    ::chmod(path.c_str(), mode);
    return path;
}

// A detached program gives nothing to wait on, so its file is polled for. After 20 seconds the
// read is tried anyway, and its failed expectation names the path.
std::string awaitFile(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fileExists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text;
    EXPECT_TRUE(readWholeFile(path, text)) << path;
    return text;
}

TEST(ProcessStart, AFailedStartSaysWhy) {
    testing::TempFolder folder;
    // A Windows program as the system sees it: executable, but no format it can run.
    const std::string windowsProgram =
        executableFile(folder, "vornnet.exe", std::string("MZ\x90\0\3\0\0\0", 8));
    const std::string notExecutable = executableFile(folder, "plain.txt", "text", 0644);
    struct Case {
        std::vector<std::string> arguments;
        std::string workingFolder;
        StartFailure failure;
    };
    // Each case leaves one thing in the way. The Windows program has its execute bits, so only its
    // format stops it, while the plain text file lacks them. The last two run the same shell
    // command and differ in the working folder alone. An empty list and an empty program name
    // count as the same failure.
    const Case cases[] = {
        {{}, "", StartFailure::NoProgram},
        {{""}, "", StartFailure::NoProgram},
        {{folder.file("missing-program")}, "", StartFailure::NotFound},
        {{windowsProgram, "route.csv"}, "", StartFailure::NotNative},
        {{notExecutable}, "", StartFailure::Other},
        {{"/bin/sh", "-c", "true"}, folder.file("no-such-folder"), StartFailure::NoWorkingFolder},
        {{"/bin/sh", "-c", "true"}, folder.path(), StartFailure::None},
    };
    for (const Case& c : cases) {
        const StartResult result = startDetached(c.arguments, c.workingFolder);
        // The list of the first case is empty, so its first element must not be read for the
        // message.
        EXPECT_EQ(result.failure, c.failure) << (c.arguments.empty() ? "" : c.arguments[0]);
        EXPECT_EQ(result.started(), c.failure == StartFailure::None);
    }
}

TEST(ProcessStart, TheProgramRunsInTheWorkingFolder) {
    testing::TempFolder folder;
    const std::string inside = folder.makeFolder("simulator folder");
    const std::string marker = folder.file("where");
    // With "sh -c" the argument after the script becomes $0, so the marker's path needs no quoting
    // inside the script text. "pwd -P" prints the path with symbolic links resolved, which is the
    // form fs::canonical gives below.
    ASSERT_TRUE(startDetached({"/bin/sh", "-c", "pwd -P > \"$0\"", marker}, inside).started());
    EXPECT_EQ(awaitFile(marker), fs::canonical(inside).string() + "\n");
}

TEST(ProgramSearch, TheFirstExecutableOfThePathListIsFound) {
    testing::TempFolder folder;
    executableFile(folder, "first/mono", "not executable", 0644);
    const std::string second = executableFile(folder, "second/mono", "#!/bin/sh\n");
    executableFile(folder, "third/mono", "#!/bin/sh\n");
    // Folders normally carry execute bits too, so looking at the mode alone would take this one
    // for a program.
    folder.makeFolder("second/wine");
    // The search has to pass over a folder that does not exist and a file that may not be run
    // before it reaches "second". The match in "third" shows that the earlier folder wins.
    const std::string list = folder.file("missing") + ":" + folder.file("first") + ":" +
                             folder.file("second") + ":" + folder.file("third");
    EXPECT_EQ(findProgramIn("mono", list), second);
    // A folder of the name is no program, and an empty list or name finds nothing.
    EXPECT_EQ(findProgramIn("wine", list), std::nullopt);
    EXPECT_EQ(findProgramIn("mono", ""), std::nullopt);
    EXPECT_EQ(findProgramIn("", list), std::nullopt);
    EXPECT_EQ(findProgramIn("dotnet", list), std::nullopt);
}

// The two bytes "MZ" are enough, in capitals only. Every file here is named .exe, so the name
// cannot decide, and a file too short or missing is simply no Windows program.
TEST(ProgramSearch, AWindowsProgramIsToldByItsFirstBytes) {
    testing::TempFolder folder;
    EXPECT_TRUE(isWindowsProgramFile(folder.write("a.exe", "MZ")));
    EXPECT_TRUE(isWindowsProgramFile(folder.write("b.exe", std::string("MZP\0", 4))));
    EXPECT_FALSE(isWindowsProgramFile(folder.write("c.exe", "M")));
    EXPECT_FALSE(isWindowsProgramFile(folder.write("d.exe", "#!/bin/sh\n")));
    EXPECT_FALSE(isWindowsProgramFile(folder.write("e.exe", "mz")));
    EXPECT_FALSE(isWindowsProgramFile(folder.file("missing.exe")));
}

TEST(AbsolutePath, RelativePathsJoinTheWorkingFolderAndDotPartsGo) {
    const std::string here = currentDirectory();
    // Only "." parts are dropped. A ".." stays because "b" may be a symbolic link, and then
    // "/a/b/../c" is not "/a/c".
    EXPECT_EQ(absolutePath("/a/./b/../c"), "/a/b/../c");
    EXPECT_EQ(absolutePath("routes/qeltemp.csv"), here + "/routes/qeltemp.csv");
    EXPECT_EQ(absolutePath("./../routes/x.csv"), here + "/../routes/x.csv");
    // Nothing is left of "." once it is dropped, and no slash may remain at the end.
    EXPECT_EQ(absolutePath("."), here);
}

#endif

}  // namespace
}  // namespace zendrik
