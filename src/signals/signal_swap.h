// Swapping a custom signal system's bitmaps into the simulator's folder and putting the
// simulator's own bitmaps back.
//
// The two files of each pair trade places through "tempswap.bmp" in the working directory, so
// no copy is made and doing it twice restores the state before. The record "sigswap.qel" in the
// working directory is a journal (signals/swap_journal.h): written before the first rename and
// again where the files alone could not tell how far an exchange got, so that after a kill at
// any moment a restore puts both folders back. A swap either exchanges every pair or none; a
// rename never replaces a file, so no bitmap is ever deleted or overwritten.
//
// Bitmap names: a system file named "signal..." or "relay..." (letter case ignored) pairs with
// the simulator's file of the same name. The simulator's home platform ignores letter case in
// file names, so the name is looked up the same way here: an exact match first, otherwise the
// one file whose name differs only in letter case (two or more such files: no pair).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "signals/signal_file_operations.h"

namespace zendrik {

struct SignalSystemContext;

inline constexpr const char* SwapRecordFileName = "sigswap.qel";
inline constexpr const char* TempSwapFileName = "tempswap.bmp";

// A system bitmap and the simulator's file it trades places with (names in their folders).
struct BitmapPair {
    std::string systemName;
    std::string simulatorName;
};

enum class RestoreResult {
    NoRecord,          // no swap was in force
    Restored,          // the bitmaps are back and the record is gone
    RecordUnreadable,  // the record could not be read; it stays
    FolderGone,        // the recorded folder cannot be opened; the record stays
    RecordDamaged,     // the journal cannot be taken apart; it stays and no swap is made
    ExchangeFailed     // not every bitmap could be put back; the record says where each is
};

// Loads the chosen system's sections and swaps its bitmaps in; does nothing unless a custom
// signal system is chosen.
void engageSignalSystem(SignalSystemContext& context);
void engageSignalSystem(SignalSystemContext& context, SignalFileOperations& files);
// Loads the chosen system's sections only (finding its folder first). False without a custom
// system, or after showing "Could not load signal system:" when it cannot be loaded.
[[nodiscard]] bool loadChosenSignalSystem(SignalSystemContext& context);
// Undoes a recorded swap, exchanges the bitmaps of signalSystemFolder and writes the record.
// True when the new swap is in force.
[[nodiscard]] bool swapSignalBitmaps(SignalSystemContext& context);
[[nodiscard]] bool swapSignalBitmaps(SignalSystemContext& context, SignalFileOperations& files);
// Puts the simulator's own bitmaps back when a swap record was left by an earlier run, finishing
// or undoing an exchange that a killed run left under way; running it again after it was
// itself killed completes the work.
RestoreResult restoreSignalSwap(SignalSystemContext& context);
RestoreResult restoreSignalSwap(SignalSystemContext& context, SignalFileOperations& files);
// The pairs of the given system folder (relative to the working directory); none when the
// folder cannot be opened.
std::optional<std::vector<BitmapPair>> findSwappableBitmaps(const SignalSystemContext& context,
                                                            const std::string& folder);

}  // namespace zendrik
