// A tiny template whose repeat section never breaks: every command that reads it stops at the
// bound with status 1 and writes nothing, and the error repeated in the loop is printed once with
// its count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_harness.h"

namespace zendrik {
namespace {

using testing::CliResult;
using testing::CliWorkFolder;

TEST(CliRunaway, ALoopThatNeverBreaksStopsWithOneLinePerErrorAndItsCount) {
    CliWorkFolder work;
    work.write("routes/loop.kvt",
               "With Track\r\n0,.Sta A,\r\n#repeat<>#value<missing>\r\n"
               "25,.Rail 1;2;0,\r\n#endrepeat<>\r\n");
    const std::string expected =
        "Error: #value command, value not found.\nmissing\n"
        "Error: #repeat command, too many repetitions.\n"
        "A repeat section jumped back more than 1000000 times.\n"
        "\"#value command, value not found.\" (repeated 1000000 more "
        "times)\n";
    for (const char* command : {"process", "chart"}) {
        const CliResult result = work.run({command, "routes/loop.kvt"});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(result.err, expected) << command;
        EXPECT_FALSE(work.exists("qel.tmp")) << command;
        EXPECT_FALSE(work.exists("chart.html")) << command;
        EXPECT_FALSE(work.exists("routes/qeltemp.csv")) << command;
    }
}

}  // namespace
}  // namespace zendrik
