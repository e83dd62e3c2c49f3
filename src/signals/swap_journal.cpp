/*
 * Turns a swap record into text and back. Parsing gives up on the whole record at the first thing
 * out of place, so a caller never gets part of a journal. The format test looks only at the start
 * of the second line, so a damaged journal is still told from a record of the older format. Writer
 * and parser share one table of state words, which keeps them in step.
 */
#include "signals/swap_journal.h"

namespace zendrik {

namespace {

constexpr std::string_view JournalMark = "swap journal";
constexpr char FieldSeparator = '\t';
constexpr char LineEnd = '\n';

struct StateName {
    PairState origin;
    bool moving;
    bool lastStep;
    std::string_view name;
};
// The writer searches by the three flags and the parser by the word, so no two rows may agree in
// either.
constexpr StateName StateNames[] = {
    {PairState::Own, false, false, "own"},
    {PairState::Swapped, false, false, "swapped"},
    {PairState::Own, true, false, "from-own"},
    {PairState::Swapped, true, false, "from-swapped"},
    {PairState::Own, true, true, "from-own-last"},
    {PairState::Swapped, true, true, "from-swapped-last"},
};

// Keeps empty parts, so n separators give n + 1 parts: "a", two tabs and "b" give "a", "" and "b".
// The parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto cut = text.find(separator);
        parts.push_back(text.substr(0, cut));
        if (cut == std::string_view::npos) return parts;
        text.remove_prefix(cut + 1);
    }
}

}  // namespace

std::string formatSwapJournal(const SwapJournal& journal) {
    std::string text = journal.systemFolder;
    text += LineEnd;
    text += JournalMark;
    text += FieldSeparator;
    text += journal.simulatorFolder;
    text += LineEnd;
    for (const JournalPair& pair : journal.pairs) {
        // The table has no settled row with lastStep set. Masking the flag lets a settled pair
        // that still carries it find its row; otherwise the state word would be left out and the
        // parser would refuse the record.
        const bool last = pair.moving && pair.lastStep;
        for (const StateName& state : StateNames) {
            if (state.origin == pair.origin && state.moving == pair.moving &&
                state.lastStep == last) {
                text += state.name;
                break;
            }
        }
        text += FieldSeparator;
        text += pair.systemName;
        text += FieldSeparator;
        text += pair.simulatorName;
        text += LineEnd;
    }
    return text;
}

bool isSwapJournal(std::string_view text) {
    const auto firstEnd = text.find(LineEnd);
    return firstEnd != std::string_view::npos &&
           text.substr(firstEnd + 1).substr(0, JournalMark.size()) == JournalMark;
}

std::optional<SwapJournal> parseSwapJournal(std::string_view text) {
    // A complete journal ends with a line end; anything else is a record of the older format.
    if (text.empty() || text.back() != LineEnd) return std::nullopt;
    // Without this the split would end in an empty line, which has one field instead of three and
    // would fail the pair check.
    text.remove_suffix(1);
    const std::vector<std::string_view> lines = split(text, LineEnd);
    if (lines.size() < 2 || lines[0].empty()) return std::nullopt;
    const std::vector<std::string_view> head = split(lines[1], FieldSeparator);
    if (head.size() != 2 || head[0] != JournalMark) return std::nullopt;

    SwapJournal journal{std::string(lines[0]), std::string(head[1]), {}};
    int movingPairs = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = split(lines[i], FieldSeparator);
        if (fields.size() != 3 || fields[1].empty() || fields[2].empty()) return std::nullopt;
        const StateName* found = nullptr;
        for (const StateName& state : StateNames)
            if (state.name == fields[0]) found = &state;
        if (found == nullptr) return std::nullopt;
        movingPairs += found->moving ? 1 : 0;
        journal.pairs.push_back({std::string(fields[1]), std::string(fields[2]), found->origin,
                                 found->moving, found->lastStep});
    }
    // One temporary name: at most one pair can be under way.
    if (movingPairs > 1) return std::nullopt;
    return journal;
}

}  // namespace zendrik
