// The swap record "sigswap.qel" as a journal. Its first line names the signal system's folder,
// as a record of the older format did (which held nothing else); the journal goes on with the
// simulator's folder and one line per bitmap pair saying where that pair stands:
//
//   classic
//   swap journal<TAB>/path/to/the/simulator
//   swapped<TAB>Signal1.bmp<TAB>signal1.bmp
//   from-own<TAB>relay_a.bmp<TAB>relay_a.bmp
//
// A pair's exchange is three renames through the temporary name: S -> temp, V -> S, temp -> V
// (S the system's file, V the simulator's). Halfway a bitmap is under the temporary name and
// the files present tell which rename is next. Before and after the exchange the same names are
// present, so the journal says which of the two it is: "own" and "swapped" are settled pairs;
// "from-own" and "from-swapped" are the pair being moved, with its state before the first
// rename, and the "-last" forms are written before the last rename, when the pair with every
// file in place has already traded places.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zendrik {

enum class PairState { Own, Swapped };

struct JournalPair {
    std::string systemName;     // in the system's folder
    std::string simulatorName;  // in the simulator's folder
    PairState origin = PairState::Own;
    bool moving = false;    // the pair whose exchange is under way
    bool lastStep = false;  // moving, and the last rename may have happened
};

struct SwapJournal {
    std::string systemFolder;  // relative to the working directory
    std::string simulatorFolder;
    std::vector<JournalPair> pairs;
};

// The record's text as written; names and folders never hold control characters.
std::string formatSwapJournal(const SwapJournal& journal);
// True when the text is a record in this format (its second line carries the journal mark),
// whole or damaged; a record of the older format is read as before.
bool isSwapJournal(std::string_view text);
// The journal of a complete, well-formed record in this format; none otherwise.
std::optional<SwapJournal> parseSwapJournal(std::string_view text);

}  // namespace zendrik
