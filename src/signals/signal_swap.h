// Swapping a custom signal system's bitmaps into the simulator's folder and putting the
// simulator's own bitmaps back.
//
// The two files of each pair trade places through "tempswap.bmp" in the working directory, so
// no copy is made and doing it twice restores the state before. While a swap is in force the
// record "sigswap.qel" in the working directory names the system's folder. An exchange either
// completes or is rolled back, and a swap either exchanges every pair or none: a bitmap is never
// deleted, overwritten or left under the temporary name by a failure that can be undone.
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

// A system bitmap and the simulator's file it trades places with (full paths).
struct BitmapPair {
    std::string systemFile;
    std::string simulatorFile;
};

enum class RestoreResult {
    NoRecord,          // no swap was in force
    Restored,          // the bitmaps are back and the record is gone
    RecordUnreadable,  // the record could not be read; it stays
    FolderGone,        // the recorded folder cannot be opened; the record stays
    ExchangeFailed     // an exchange failed; the swap is still in force and the record stays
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
// Puts the simulator's own bitmaps back when a swap record was left by an earlier run.
void restoreSignalSwap(SignalSystemContext& context);
RestoreResult restoreSignalSwap(SignalSystemContext& context, SignalFileOperations& files);
// The pairs of the given system folder (relative to the working directory); none when the
// folder cannot be opened.
std::optional<std::vector<BitmapPair>> findSwappableBitmaps(const SignalSystemContext& context,
                                                            const std::string& folder);

}  // namespace zendrik
