#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace zendrik {
namespace {

// Makes a symbolic link; false where the system or its user cannot (Windows without the right).
bool makeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A failure at any step leaves the old file byte for byte and no temporary file behind. The
// new text is two write chunks long, so a write can also fail halfway.
TEST(AtomicFile, AFailedStepLeavesTheOldFileAndNoTemporaryFile) {
    const std::string old("old\0bytes\r\n", 11);
    const std::string replacement((1 << 20) + 5, 'n');
    struct Case {
        FileStep step;
        int nth;
    };
    for (const Case c : {Case{FileStep::Write, 1}, Case{FileStep::Write, 2},
                         Case{FileStep::Flush, 1}, Case{FileStep::Rename, 1}}) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.step) << " #" << c.nth);
        testing::TempFolder folder;
        const std::string target = folder.write("qel10.cfg", old);
        FailingFileSteps steps(c.step, c.nth);
        EXPECT_FALSE(replaceFileAtomically(target, replacement, steps));
        EXPECT_EQ(steps.count(c.step), c.nth);
        EXPECT_EQ(folder.read("qel10.cfg"), old);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"qel10.cfg"});
    }
}

// Written piece by piece: the target keeps its old bytes until the commit, and a failure at any
// step (or no commit at all) leaves it so, with no temporary file.
TEST(AtomicFile, AWriterReplacesTheFileOnlyOnCommit) {
    const std::string old = "old chart";
    const std::string piece((1 << 20) + 5, 'p');
    {
        testing::TempFolder folder;
        const std::string target = folder.write("chart.html", old);
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.append("head "));
        ASSERT_TRUE(writer.append(piece));
        ASSERT_TRUE(writer.append(""));
        EXPECT_EQ(folder.read("chart.html"), old);
        ASSERT_TRUE(writer.commit());
        EXPECT_FALSE(writer.append("more"));
        EXPECT_EQ(folder.read("chart.html"), "head " + piece);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"chart.html"});
    }
    {
        testing::TempFolder folder;
        const std::string target = folder.write("chart.html", old);
        {
            AtomicFileWriter abandoned(target);
            ASSERT_TRUE(abandoned.append(piece));
        }
        EXPECT_EQ(folder.read("chart.html"), old);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"chart.html"});
    }
    struct Case {
        FileStep step;
        int nth;
    };
    // In the background a failed write is known by the commit at the latest, so only writing
    // here says so at the append.
    for (const FileWriting writing : {FileWriting::Here, FileWriting::InBackground})
        for (const Case c : {Case{FileStep::Write, 1}, Case{FileStep::Write, 3},
                             Case{FileStep::Flush, 1}, Case{FileStep::Rename, 1}}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(writing) << ": "
                                              << static_cast<int>(c.step) << " #" << c.nth);
            testing::TempFolder folder;
            const std::string target = folder.write("chart.html", old);
            FailingFileSteps steps(c.step, c.nth);
            AtomicFileWriter writer(target, steps, writing);
            const bool appended = writer.append(piece) && writer.append(piece);
            if (writing == FileWriting::Here) {
                EXPECT_EQ(appended, c.step != FileStep::Write);
            }
            EXPECT_FALSE(writer.commit());
            EXPECT_EQ(steps.count(c.step), c.nth);
            EXPECT_FALSE(writer.ok());
            EXPECT_EQ(folder.read("chart.html"), old);
            EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"chart.html"});
        }
    testing::TempFolder folder;
    AtomicFileWriter nowhere(folder.file("no/such/folder/chart.html"));
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.append("x"));
    EXPECT_FALSE(nowhere.commit());
}

// Written in the background: the pieces in the order they came (more of them than the writer
// holds queued at once, and more bytes than it writes before asking the disk to take them), the
// commit itself started ahead of the wait, an abandoned writer and an impossible folder end as
// written here (failing steps: in the test above).
TEST(AtomicFile, ABackgroundWriterEndsAsOneWritingHere) {
    const std::string old = "old route";
    std::string expected;
    {
        testing::TempFolder folder;
        const std::string target = folder.write("qeltemp.csv", old);
        AtomicFileWriter writer(target, FileWriting::InBackground);
        ASSERT_TRUE(writer.ok());
        // Shared pieces are held by the writer until written, then let go.
        std::vector<std::shared_ptr<const std::string>> shared;
        for (int i = 0; i < 40; ++i) {
            const std::string piece(static_cast<std::size_t>(300000 + i),
                                    static_cast<char>('a' + i));
            expected += piece;
            if (i % 3 == 0) {
                ASSERT_TRUE(writer.append(piece));
            } else if (i % 3 == 1) {
                ASSERT_TRUE(writer.appendOwned(std::string(piece)));
            } else {
                shared.push_back(std::make_shared<const std::string>(piece));
                ASSERT_TRUE(writer.appendShared(shared.back()));
            }
        }
        EXPECT_EQ(folder.read("qeltemp.csv"), old);
        ASSERT_TRUE(writer.commit());
        for (const auto& piece : shared) EXPECT_EQ(piece.use_count(), 1);
        EXPECT_TRUE(writer.ok());
        EXPECT_FALSE(writer.append("more"));
        EXPECT_EQ(folder.read("qeltemp.csv"), expected);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"qeltemp.csv"});
    }
    {
        testing::TempFolder folder;
        const std::string target = folder.write("qel.tmp", old);
        AtomicFileWriter writer(target, FileWriting::InBackground);
        ASSERT_TRUE(writer.appendOwned(std::string(expected)));
        writer.commitInBackground();
        EXPECT_FALSE(writer.append("late"));
        ASSERT_TRUE(writer.commit());
        EXPECT_EQ(folder.read("qel.tmp"), expected);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"qel.tmp"});
    }
    {
        testing::TempFolder folder;
        const std::string target = folder.write("qeltemp.csv", old);
        {
            AtomicFileWriter abandoned(target, FileWriting::InBackground);
            ASSERT_TRUE(abandoned.append(expected));
        }
        EXPECT_EQ(folder.read("qeltemp.csv"), old);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"qeltemp.csv"});
    }
    testing::TempFolder folder;
    AtomicFileWriter nowhere(folder.file("no/such/folder/qel.tmp"), FileWriting::InBackground);
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.append("x"));
    EXPECT_FALSE(nowhere.commit());
}

// Blocks handed over come out in their order, mixed with appended pieces, and each hand-over
// gives back an empty block of the same capacity (or none in the background, when no block is
// spare yet); a failed write still fails the commit and leaves the old file.
TEST(AtomicFile, HandedOverBlocksAreWrittenAndEmptyOnesComeBack) {
    const std::string old = "old route";
    constexpr std::size_t Capacity = std::size_t{1} << 20;
    for (const FileWriting writing : {FileWriting::Here, FileWriting::InBackground})
        for (const int failingWrite : {0, 5}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(writing) << ": " << failingWrite);
            testing::TempFolder folder;
            const std::string target = folder.write("qeltemp.csv", old);
            FailingFileSteps steps(FileStep::Write, failingWrite);
            AtomicFileWriter writer(target, steps, writing);
            ByteBlock block;
            std::string expected;
            for (int i = 0; i < 12; ++i) {
                if (!block.bytes) {
                    block.bytes = std::make_unique_for_overwrite<char[]>(Capacity);
                    block.capacity = Capacity;
                }
                // Fills less than the whole room, and a different amount each time.
                block.size = Capacity - 1000 * static_cast<std::size_t>(i);
                std::fill_n(block.bytes.get(), block.size, static_cast<char>('a' + i));
                expected.append(block.content());
                const char* const handed = block.bytes.get();
                block = writer.exchange(std::move(block));
                EXPECT_EQ(block.size, 0U);
                if (block.bytes) {
                    EXPECT_EQ(block.capacity, Capacity);
                }
                if (writing == FileWriting::Here) {
                    EXPECT_EQ(block.bytes.get(), handed);
                }
                if (i % 4 == 3) {
                    expected += "|";
                    (void)writer.append("|");
                }
            }
            EXPECT_EQ(folder.read("qeltemp.csv"), old);
            EXPECT_EQ(writer.commit(), failingWrite == 0);
            EXPECT_EQ(folder.read("qeltemp.csv"), failingWrite == 0 ? expected : old);
            EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"qeltemp.csv"});
        }
}

TEST(AtomicFile, ReplacesOrCreatesTheWholeFile) {
    testing::TempFolder folder;
    const std::string target = folder.write("chart.html", std::string(5000, 'o'));
    ASSERT_TRUE(replaceFileAtomically(target, "short"));
    EXPECT_EQ(folder.read("chart.html"), "short");
    ASSERT_TRUE(writeWholeFile(folder.file("new.tmp"), ""));
    EXPECT_EQ(folder.read("new.tmp"), "");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"chart.html", "new.tmp"}));
    // A name without a folder is written in the current directory's terms, beside itself.
    const fs::path cwd = fs::current_path();
    fs::current_path(folder.path());
    EXPECT_TRUE(replaceFileAtomically("plain", "x"));
    fs::current_path(cwd);
    EXPECT_EQ(folder.read("plain"), "x");
    EXPECT_FALSE(writeWholeFile(folder.file("no/such/folder/file"), "x"));
}

// A link planted at an output's name is replaced by the file; what it points to stays.
TEST(AtomicFile, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
    testing::TempFolder folder;
    const std::string victim = folder.write("elsewhere/precious.txt", "precious");
    const std::string target = folder.file("qel.tmp");
    if (!makeLink(victim, target)) GTEST_SKIP() << "links cannot be made here";
    ASSERT_TRUE(writeWholeFile(target, "listing"));
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(folder.read("qel.tmp"), "listing");
    EXPECT_EQ(folder.read("elsewhere/precious.txt"), "precious");
}

TEST(AtomicFile, RenameToAFreeNameNeverReplaces) {
    testing::TempFolder folder;
    const std::string from = folder.write("Signal1.bmp", "system");
    const std::string taken = folder.write("tempswap.bmp", "stranded");
    if (!makeLink(folder.file("nowhere"), folder.file("link.bmp")))
        GTEST_SKIP() << "links cannot be made here";
    folder.makeFolder("folder.bmp");
    for (const std::string& name : {taken, folder.file("link.bmp"), folder.file("folder.bmp")}) {
        EXPECT_FALSE(renameToFreeName(from, name)) << name;
        EXPECT_EQ(folder.read("Signal1.bmp"), "system");
    }
    EXPECT_EQ(folder.read("tempswap.bmp"), "stranded");
    ASSERT_TRUE(renameToFreeName(from, folder.file("free.bmp")));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(folder.read("free.bmp"), "system");
    EXPECT_FALSE(renameToFreeName(folder.file("missing.bmp"), folder.file("other.bmp")));
}

}  // namespace
}  // namespace zendrik
