// What the command line does on a bad day: another run in the folder, outputs that cannot be
// written, links planted at output names, names that would break the route text.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "cli/cli_harness.h"
#include "platform/files.h"
#include "platform/folder_lock.h"

namespace zendrik {
namespace {

// Makes a symbolic link; false where the system or its user cannot (Windows without the right).
bool makeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

namespace fs = std::filesystem;
using testing::CliResult;
using testing::CliWorkFolder;

constexpr const char* BusyError =
    "Error: Another Zendrik run is using this working folder; nothing was changed. Try again "
    "when it has finished:\n";

class CliReliability : public ::testing::Test {
  protected:
    CliReliability() {
        work.copyIn(ZENDRIK_FIXTURES "/reader/small_route.csv", "routes/small.csv");
        work.write("qel10.cfg", config);
    }
    CliWorkFolder work;
    const std::string config = "/s\n/r\n/t\n0 0 0 0 0 0\n650 653 700 20 710\n0 0 59400 0\n";
};

// While another run holds the working folder, every command that uses it stops at once with
// status 1 and writes nothing.
TEST_F(CliReliability, ASecondRunInTheFolderIsRefused) {
    const std::optional<FolderLock> held = FolderLock::tryAcquire(work.path());
    ASSERT_TRUE(held);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"process", "routes/small.csv", "--save"},
          {"chart", "routes/small.csv"},
          {"start", "routes/small.csv"},
          {"restore"}}) {
        const CliResult result = work.run(arguments);
        EXPECT_EQ(result.status, 1) << arguments[0];
        EXPECT_EQ(result.err.substr(0, std::string(BusyError).size()), BusyError);
        EXPECT_FALSE(work.exists("qel.tmp"));
        EXPECT_FALSE(work.exists("routes/qeltemp.csv"));
        EXPECT_EQ(work.read("qel10.cfg"), config);
    }
}

// An output that cannot be replaced (here a folder sits at its name) is reported with its own
// path and status 1; qel10.cfg keeps its bytes.
TEST_F(CliReliability, OutputsThatCannotBeWrittenAreReportedWithStatusOne) {
    fs::create_directory(work.file("qel.tmp"));
    CliResult result = work.run({"process", "routes/small.csv"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              std::string("Error: Could not write file:\n.") + PathSeparator + "qel.tmp\n");
    EXPECT_FALSE(work.exists("routes/qeltemp.csv"));
    fs::remove(work.file("qel.tmp"));

    fs::remove(work.file("qel10.cfg"));
    fs::create_directory(work.file("qel10.cfg"));
    result = work.run({"process", "routes/small.csv", "--save"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              std::string("Error: Could not write file:\n.") + PathSeparator + "qel10.cfg\n");
}

// Links planted at qel.tmp and at the temporary route are replaced, never written through.
TEST_F(CliReliability, LinksAtOutputNamesAreReplaced) {
    work.write("precious.txt", "precious");
    if (!makeLink(work.file("precious.txt"), work.file("qel.tmp")))
        GTEST_SKIP() << "links cannot be made here";
    if (!makeLink(work.file("precious.txt"), work.file("chart.html")))
        GTEST_SKIP() << "links cannot be made here";
    EXPECT_EQ(work.run({"process", "routes/small.csv", "--seed", "1"}).status, 0);
    EXPECT_EQ(work.run({"chart", "routes/small.csv"}).status, 0);
    EXPECT_EQ(work.read("precious.txt"), "precious");
    EXPECT_FALSE(fs::is_symlink(work.file("qel.tmp")));
    EXPECT_FALSE(fs::is_symlink(work.file("chart.html")));
}

TEST_F(CliReliability, TrainNamesWithControlCharactersAreRefused) {
    for (const char* name : {"Bad\r\n.Sta X", "Tab\tName", "Bell\a"}) {
        const CliResult result = work.run({"process", "routes/small.csv", "--train", name});
        EXPECT_EQ(result.status, 2) << name;
        EXPECT_NE(result.err.find("control characters"), std::string::npos);
        EXPECT_FALSE(work.exists("qel.tmp"));
    }
}

// restore says with its status whether everything is back.
TEST_F(CliReliability, RestoreExitsOneWhenABitmapStaysOut) {
    EXPECT_EQ(work.run({"restore"}).status, 0);
    work.write("tempswap.bmp", "stranded");
    const CliResult result = work.run({"restore"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("tempswap.bmp"), std::string::npos);
    EXPECT_EQ(work.read("tempswap.bmp"), "stranded");
}

}  // namespace
}  // namespace zendrik
