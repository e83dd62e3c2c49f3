#include "signals/signal_swap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "signals/signal_system_context.h"
#include "support/temp_folder.h"
#include "support/utf8_path.h"

namespace zendrik {
namespace {

namespace fs = std::filesystem;

// Every file under a folder by its relative path, with its bytes; the swap record is looked at
// on its own.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const std::string& root) {
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().filename() == "sigswap.qel") continue;
        std::string bytes;
        EXPECT_TRUE(readWholeFile(testing::utf8Text(entry.path()), bytes));
        const std::u8string relative = fs::relative(entry.path(), root).generic_u8string();
        files[std::string(relative.begin(), relative.end())] = bytes;
    }
    return files;
}

// A working directory with the systems "Classic" and "Modern", and a simulator folder.
class SignalSwapTest : public ::testing::Test {
  protected:
    SignalSwapTest() {
        context.workingDirectory = root.makeFolder("work");
        context.simulatorFolder = root.makeFolder("sim");
        system.signalSystemFolder = "classic";
        root.write("work/classic/sigsys.txt", "Classic\n#speeds#fast#end#\n");
        root.write("work/classic/Signal1.bmp", "classic signal1");
        root.write("work/classic/relay_a.bmp", "classic relay");
        root.write("work/classic/other.bmp", "classic other");
        root.write("work/classic/signal9.bmp", "classic signal9");  // no counterpart
        root.write("work/modern/sigsys.txt", "Modern\n");
        root.write("work/modern/Signal1.bmp", "modern signal1");
        root.write("sim/Signal1.bmp", "vorn signal1");
        root.write("sim/relay_a.bmp", "vorn relay");
        root.write("sim/other.bmp", "vorn other");
        root.write("sim/vorn.exe", "program");
        choose("Classic");
    }

    void choose(const std::string& name) {
        context.signalSystemName = name;
        context.customSignalSystem = true;
    }
    Snapshot all() const { return snapshot(root.path()); }
    std::string record() const { return root.read("work/sigswap.qel"); }
    bool hasRecord() const { return fileExists(root.file("work/sigswap.qel")); }

    // The state after the Classic swap: its two pairs trade places, nothing else moves.
    Snapshot classicSwapped(Snapshot state) const {
        std::swap(state["work/classic/Signal1.bmp"], state["sim/Signal1.bmp"]);
        std::swap(state["work/classic/relay_a.bmp"], state["sim/relay_a.bmp"]);
        return state;
    }

    testing::TempFolder root;
    RecordingUserInterface ui;
    SignalSystemDefinition system;
    SignalSystemContext context{ui, {}, {}, {}, false, system};
};

TEST_F(SignalSwapTest, DefaultSystemTouchesNothing) {
    const Snapshot before = all();
    context.customSignalSystem = false;
    context.signalSystem.speedsText = "kept";
    engageSignalSystem(context);
    EXPECT_EQ(all(), before);
    EXPECT_EQ(context.signalSystem.speedsText, "kept");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SignalSwapTest, ExactlyTheSwappableFilesTradePlacesAndRestoreUndoesIt) {
    const Snapshot before = all();
    engageSignalSystem(context);
    EXPECT_TRUE(ui.errors().empty());
    EXPECT_EQ(context.signalSystem.signalSystemFolder, "classic");
    EXPECT_EQ(context.signalSystem.speedsText, "fast");
    EXPECT_EQ(all(), classicSwapped(before));
    // The record names the folder on its first line, as records always did.
    EXPECT_EQ(record().substr(0, record().find('\n')), "classic");

    EXPECT_EQ(restoreSignalSwap(context), RestoreResult::Restored);
    EXPECT_EQ(all(), before);
    EXPECT_FALSE(hasRecord());
    EXPECT_TRUE(ui.errors().empty());
    EXPECT_EQ(restoreSignalSwap(context), RestoreResult::NoRecord);
}

// A record of the older format holds the folder's name only; it restores every pair found in
// that folder as before.
TEST_F(SignalSwapTest, RecordOfTheOlderFormatStillRestores) {
    const Snapshot before = all();
    const Snapshot swapped = classicSwapped(before);
    for (const auto& [name, bytes] : swapped) root.write(name, bytes);
    root.write("work/sigswap.qel", "classic");
    EXPECT_EQ(restoreSignalSwap(context), RestoreResult::Restored);
    EXPECT_EQ(all(), before);
    EXPECT_FALSE(hasRecord());
    EXPECT_TRUE(ui.errors().empty());
}

TEST_F(SignalSwapTest, ProcessOnlyLoadsTextsWithoutSwapping) {
    const Snapshot before = all();
    EXPECT_TRUE(loadChosenSignalSystem(context));
    EXPECT_EQ(context.signalSystem.speedsText, "fast");
    EXPECT_EQ(all(), before);

    choose("Nowhere");
    EXPECT_FALSE(loadChosenSignalSystem(context));
    EXPECT_EQ(context.signalSystem.speedsText, "");
    EXPECT_EQ(ui.errors(), std::vector<std::string>{"Could not load signal system:\n\nNowhere"});
    engageSignalSystem(context);
    EXPECT_EQ(all(), before);
}

TEST_F(SignalSwapTest, LeftOverRecordIsRestoredBeforeTheNewSwap) {
    const Snapshot before = all();
    engageSignalSystem(context);
    choose("Modern");
    engageSignalSystem(context);
    EXPECT_TRUE(ui.errors().empty());
    Snapshot expected = before;
    std::swap(expected["work/modern/Signal1.bmp"], expected["sim/Signal1.bmp"]);
    EXPECT_EQ(all(), expected);
    EXPECT_EQ(record().substr(0, record().find('\n')), "modern");

    restoreSignalSwap(context);
    EXPECT_EQ(all(), before);
}

TEST_F(SignalSwapTest, RecordOfAGoneFolderStays) {
    root.write("work/sigswap.qel", "removed");
    const Snapshot before = all();
    const std::string gone =
        "Could not restore default signals.\r\nSwapped signal system seems to have been "
        "removed:\n\nremoved";
    restoreSignalSwap(context);
    EXPECT_EQ(all(), before);
    EXPECT_EQ(ui.errors(), std::vector<std::string>{gone});

    // A new swap still goes ahead and its record replaces the old one.
    engageSignalSystem(context);
    EXPECT_EQ(ui.errors(), (std::vector<std::string>{gone, gone}));
    Snapshot expected = classicSwapped(before);
    EXPECT_EQ(all(), expected);
    EXPECT_EQ(record().substr(0, record().find('\n')), "classic");
}

TEST_F(SignalSwapTest, UnreadableOrMissingSystemFolders) {
    const Snapshot before = all();
    root.write("work/sigswap.qel", "");
    restoreSignalSwap(context);
    EXPECT_EQ(ui.errors(), std::vector<std::string>{"Could not read signal swap data.\r\nDefault "
                                                    "signals must be restored manually."});
    EXPECT_TRUE(hasRecord());
    fs::remove(root.file("work/sigswap.qel"));

    context.signalSystem.signalSystemFolder = "vanished";
    ui.messages.clear();
    EXPECT_FALSE(swapSignalBitmaps(context));
    EXPECT_EQ(ui.errors(), std::vector<std::string>{
                               "Could not engage custom signal bitmaps of system:\n\nClassic"});
    EXPECT_FALSE(hasRecord());
    fs::remove(root.file("work/sigswap.qel"));
    EXPECT_EQ(all(), before);
}

// Where the file system tells letter cases apart (not on Windows), the simulator folder can hold
// relay3.bmp and Relay3.bmp at once; elsewhere they are one file.
TEST_F(SignalSwapTest, NamesMatchIgnoringLetterCaseUnlessAmbiguous) {
    root.write("work/case-probe", "");
    const bool caseSensitive = !fs::exists(testing::utf8Path(root.file("work/CASE-PROBE")));
    fs::remove(testing::utf8Path(root.file("work/case-probe")));
    root.write("work/classic/SIGNAL2.BMP", "classic signal2");
    root.write("sim/signal2.bmp", "vorn signal2");
    if (caseSensitive) {
        root.write("work/classic/RELAY3.bmp", "classic relay3");  // two candidates: left alone
        root.write("sim/relay3.bmp", "vorn relay3 a");
        root.write("sim/Relay3.bmp", "vorn relay3 b");
        root.write("work/classic/signal4.bmp", "classic signal4");  // the exact name wins
        root.write("sim/signal4.bmp", "vorn signal4");
        root.write("sim/SIGNAL4.bmp", "vorn SIGNAL4");
    }
    const Snapshot before = all();

    engageSignalSystem(context);
    Snapshot expected = classicSwapped(before);
    std::swap(expected["work/classic/SIGNAL2.BMP"], expected["sim/signal2.bmp"]);
    if (caseSensitive) std::swap(expected["work/classic/signal4.bmp"], expected["sim/signal4.bmp"]);
    EXPECT_EQ(all(), expected);
    restoreSignalSwap(context);
    EXPECT_EQ(all(), before);
}

TEST_F(SignalSwapTest, StrandedTemporaryBitmapIsNeverDeleted) {
    root.write("work/tempswap.bmp", "stranded");
    const Snapshot before = all();
    engageSignalSystem(context);
    EXPECT_EQ(all(), before);
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_NE(ui.errors()[0].find(root.file("work/tempswap.bmp")), std::string::npos);
}

// Passes everything to the file system, except that the calls numbered in failAt fail: a rename
// or a record write does not happen, a free name reads as occupied.
class FailingFileOperations : public SignalFileOperations {
  public:
    explicit FailingFileOperations(std::set<int> failAt) : failAt_(std::move(failAt)) {}
    bool pathExists(const std::string& path) override {
        return failAt_.contains(++calls) || real_.pathExists(path);
    }
    bool renameFile(const std::string& from, const std::string& to) override {
        return !failAt_.contains(++calls) && real_.renameFile(from, to);
    }
    bool writeRecord(const std::string& path, std::string_view text) override {
        return !failAt_.contains(++calls) && real_.writeRecord(path, text);
    }
    bool deleteRecord(const std::string& path) override {
        return !failAt_.contains(++calls) && real_.deleteRecord(path);
    }
    int calls = 0;

  private:
    std::set<int> failAt_;
    SystemFileOperations real_;
};

// Thrown where a run is killed: nothing after it happens.
struct SimulatedKill {};

// The real file system, killed just before the numbered change (rename, record write or
// delete); 0 never kills.
class KilledFileOperations : public SignalFileOperations {
  public:
    explicit KilledFileOperations(int killAt) : killAt_(killAt) {}
    bool pathExists(const std::string& path) override { return real_.pathExists(path); }
    bool renameFile(const std::string& from, const std::string& to) override {
        change();
        return real_.renameFile(from, to);
    }
    bool writeRecord(const std::string& path, std::string_view text) override {
        change();
        return real_.writeRecord(path, text);
    }
    bool deleteRecord(const std::string& path) override {
        change();
        return real_.deleteRecord(path);
    }
    int changes = 0;

  private:
    void change() {
        if (++changes == killAt_) throw SimulatedKill{};
    }
    int killAt_;
    SystemFileOperations real_;
};

// Fails the renames numbered in failAt (counting renames only).
class FailingRenames : public SystemFileOperations {
  public:
    explicit FailingRenames(std::set<int> failAt) : failAt_(std::move(failAt)) {}
    bool renameFile(const std::string& from, const std::string& to) override {
        return !failAt_.contains(++renames_) && SystemFileOperations::renameFile(from, to);
    }

  private:
    std::set<int> failAt_;
    int renames_ = 0;
};

// When the put-back after a failed rename fails too, the bitmap under the temporary name stays
// there and is named; the record says whose it is, so a later restore puts it back and a new
// swap first does that.
TEST_F(SignalSwapTest, BitmapLeftUnderTheTemporaryNameIsRecovered) {
    const Snapshot before = all();
    // The first exchange: S -> temp, then V -> S fails, then the put-back temp -> S fails.
    FailingRenames files({2, 3});
    EXPECT_FALSE(swapSignalBitmaps(context, files));
    const std::string temp = root.file("work/tempswap.bmp");
    ASSERT_TRUE(fileExists(temp));
    const std::string kept = root.read("work/tempswap.bmp");
    EXPECT_TRUE(kept == "classic signal1" || kept == "classic relay") << kept;
    EXPECT_TRUE(hasRecord());
    ASSERT_GE(ui.errors().size(), 2u);
    EXPECT_NE(ui.errors()[1].find(temp), std::string::npos);

    ui.messages.clear();
    engageSignalSystem(context);
    EXPECT_TRUE(ui.errors().empty());
    EXPECT_EQ(all(), classicSwapped(before));
    EXPECT_EQ(restoreSignalSwap(context), RestoreResult::Restored);
    EXPECT_EQ(all(), before);
}

// A kill before any change of a swap, then of a restore, and then of the restore after that:
// one more restore always puts both folders back byte for byte, and a second one finds nothing
// left to do.
TEST_F(SignalSwapTest, OneRestoreAfterAKillAtAnyMomentPutsEverythingBack) {
    const Snapshot before = all();
    const Snapshot swapped = classicSwapped(before);
    KilledFileOperations countSwap(0);
    ASSERT_TRUE(swapSignalBitmaps(context, countSwap));
    KilledFileOperations countRestore(0);
    ASSERT_EQ(restoreSignalSwap(context, countRestore), RestoreResult::Restored);
    ASSERT_EQ(all(), before);
    // Record, then per pair: record, two renames, record, rename; and the closing record.
    ASSERT_EQ(countSwap.changes, 1 + 2 * 5 + 1);

    auto killed = [&](auto run, int killAt) {
        KilledFileOperations files(killAt);
        try {
            run(files);
        } catch (const SimulatedKill&) {
            return true;
        }
        return false;
    };
    auto swap = [&](SignalFileOperations& files) { (void)swapSignalBitmaps(context, files); };
    auto restore = [&](SignalFileOperations& files) { (void)restoreSignalSwap(context, files); };

    for (int swapKill = 1; swapKill <= countSwap.changes + 1; ++swapKill) {
        SCOPED_TRACE(::testing::Message() << "swap killed before change " << swapKill);
        ASSERT_EQ(killed(swap, swapKill), swapKill <= countSwap.changes);
        const Snapshot afterSwap = all();
        EXPECT_TRUE(afterSwap == before || afterSwap == swapped ||
                    fileExists(root.file("work/tempswap.bmp")) || hasRecord());
        for (int restoreKill = 1; restoreKill <= 16; ++restoreKill) {
            SCOPED_TRACE(::testing::Message() << "restore killed before change " << restoreKill);
            // Rebuild the state the swap was killed in.
            restoreSignalSwap(context);
            ASSERT_EQ(all(), before);
            killed(swap, swapKill);
            const bool restoreKilled = killed(restore, restoreKill);
            ui.messages.clear();
            const RestoreResult result = restoreSignalSwap(context);
            EXPECT_TRUE(result == RestoreResult::Restored || result == RestoreResult::NoRecord);
            EXPECT_TRUE(ui.errors().empty()) << ui.errors().front();
            EXPECT_EQ(all(), before);
            EXPECT_FALSE(hasRecord());
            EXPECT_FALSE(fileExists(root.file("work/tempswap.bmp")));
            EXPECT_EQ(restoreSignalSwap(context), RestoreResult::NoRecord);
            if (!restoreKilled) break;
        }
    }
}

// Each file operation of a swap, then of a restore, fails in turn. A failed swap leaves the
// folders as before (or, when only its closing record write failed, fully swapped); a restore
// that failed leaves a record from which the next one puts everything back.
TEST_F(SignalSwapTest, AFailureAtAnyStepLeavesEveryBitmapUnderItsOwnName) {
    const Snapshot before = all();
    const Snapshot swapped = classicSwapped(before);
    FailingFileOperations cleanSwap({});
    engageSignalSystem(context, cleanSwap);
    FailingFileOperations cleanRestore({});
    EXPECT_EQ(restoreSignalSwap(context, cleanRestore), RestoreResult::Restored);
    ASSERT_EQ(all(), before);
    ASSERT_GE(cleanSwap.calls, 2 * 6);
    ASSERT_GE(cleanRestore.calls, 2 * 6);

    for (int failAt = 1; failAt <= cleanSwap.calls; ++failAt) {
        SCOPED_TRACE(::testing::Message() << "swap, call " << failAt);
        ui.messages.clear();
        FailingFileOperations files({failAt});
        engageSignalSystem(context, files);
        const Snapshot after = all();
        EXPECT_TRUE(after == before || after == swapped);
        EXPECT_EQ(after == swapped, hasRecord() && after != before);
        restoreSignalSwap(context);
        EXPECT_EQ(all(), before);
    }
    for (int failAt = 1; failAt <= cleanRestore.calls; ++failAt) {
        SCOPED_TRACE(::testing::Message() << "restore, call " << failAt);
        engageSignalSystem(context);
        ASSERT_EQ(all(), swapped);
        ui.messages.clear();
        FailingFileOperations files({failAt});
        const RestoreResult result = restoreSignalSwap(context, files);
        if (result == RestoreResult::Restored) {
            EXPECT_EQ(all(), before);
        } else {
            EXPECT_FALSE(ui.errors().empty());
            EXPECT_TRUE(hasRecord());
        }
        restoreSignalSwap(context);
        EXPECT_EQ(all(), before);
        EXPECT_FALSE(hasRecord());
    }
}

}  // namespace
}  // namespace zendrik
