/*
 * Turns the listing into sorted arrays of line numbers, each paired with a maximum tree that has
 * one slot per line. A query finds its starting slot by binary search on the line number, then
 * descends the tree to the first slot that still qualifies. Blanking a line overwrites its tree
 * value but keeps its slot, so arrays and trees stay aligned. build has to run first, and update
 * has to follow any blanking before the next query.
 */
#include "randomizer/block_turn_index.h"

#include <algorithm>
#include <limits>

#include "listing/field_stack.h"
#include "model/command_codes.h"

namespace zendrik {

namespace {

// Lower than any bound the queries should meet, so blanked slots and padding leaves never qualify.
constexpr std::int64_t Absent = std::numeric_limits<std::int64_t>::min();
// A block boundary is a multiple of this.
constexpr int BoundaryStep = 25;

}  // namespace

// Node 1 is the root and node n has children 2n and 2n+1. Five values get 8 leaves, at nodes 8 to
// 15, the last three Absent.
void BlockTurnIndex::MaxTree::assign(const std::vector<std::int64_t>& values) {
    size_ = values.size();
    leaves_ = 1;
    while (leaves_ < size_) leaves_ *= 2;
    tree_.assign(2 * leaves_, Absent);
    std::copy(values.begin(), values.end(), tree_.begin() + static_cast<std::ptrdiff_t>(leaves_));
    // Runs downwards because a parent needs both children finished.
    for (std::size_t node = leaves_ - 1; node >= 1; --node)
        tree_[node] = std::max(tree_[2 * node], tree_[2 * node + 1]);
}

void BlockTurnIndex::MaxTree::set(std::size_t index, std::int64_t value) {
    std::size_t node = leaves_ + index;
    tree_[node] = value;
    for (node /= 2; node >= 1; node /= 2)
        tree_[node] = std::max(tree_[2 * node], tree_[2 * node + 1]);
}

std::size_t BlockTurnIndex::MaxTree::firstAtLeast(std::size_t from, std::int64_t least) const {
    if (from >= size_) return size_;
    return std::min(find(1, 0, leaves_, from, least), size_);
}

std::size_t BlockTurnIndex::MaxTree::find(std::size_t node, std::size_t low, std::size_t high,
                                          std::size_t from, std::int64_t least) const {
    // Prunes ranges that end before `from` or whose maximum is too small; size_ means nothing
    // found.
    if (high <= from || tree_[node] < least) return size_;
    if (high - low == 1) return low;
    const std::size_t middle = low + (high - low) / 2;
    const std::size_t left = find(2 * node, low, middle, from, least);
    if (left != size_) return left;
    // The left half can fail despite a large enough maximum, as that may lie before `from`. With
    // 100, 25, 50, 75, from 1 and least 60, the left half yields nothing and the right gives index
    // 3.
    return find(2 * node + 1, middle, high, from, least);
}

// Appends without clearing, so it is meant to run once per index. Reading in line order leaves the
// arrays ascending, as the binary searches require.
void BlockTurnIndex::build(ListingLines& listing) {
    FieldStack fields;
    std::vector<std::int64_t> values;
    std::vector<std::int64_t> present[RailCount];
    for (int i = 0; i < listing.lineCount(); ++i) {
        const int code = listing.code(i);
        if (code != TrackPositionCode && (code < RailStartCode || code > RailEndCode)) continue;
        fields.loadFields(listing.line(i));
        if (code == TrackPositionCode) {
            // A position line without a value repeats the one before it, which was seen first;
            // only values that are boundaries can start or end a block's lookahead.
            if (fields.empty() || fields.top().empty()) continue;
            const int value = fields.popInt(0);
            if (value % BoundaryStep != 0) continue;
            boundaryLines_.push_back(i);
            values.push_back(value);
            continue;
        }
        // A rail command counts with a value after its rail index.
        if (fields.count() < 2) continue;
        const int rail = fields.popInt(0);
        if (rail < 0 || rail >= RailCount) continue;
        railLines_[rail].push_back(i);
        present[rail].push_back(1);
    }
    boundaryValues_.assign(values);
    for (int rail = 0; rail < RailCount; ++rail) railPresent_[rail].assign(present[rail]);
    // update starts after the blankings already made when the listing was read.
    blankedSeen_ = listing.blankedLines().size();
    built_ = true;
}

void BlockTurnIndex::update(const ListingLines& listing) {
    const std::vector<int>& blanked = listing.blankedLines();
    for (; blankedSeen_ < blanked.size(); ++blankedSeen_) drop(blanked[blankedSeen_]);
}

// A line that was never indexed matches no array and changes nothing.
void BlockTurnIndex::drop(int line) {
    const auto at = std::lower_bound(boundaryLines_.begin(), boundaryLines_.end(), line);
    if (at != boundaryLines_.end() && *at == line)
        boundaryValues_.set(static_cast<std::size_t>(at - boundaryLines_.begin()), Absent);
    for (int rail = 0; rail < RailCount; ++rail) {
        const std::vector<int>& lines = railLines_[rail];
        const auto found = std::lower_bound(lines.begin(), lines.end(), line);
        if (found != lines.end() && *found == line)
            railPresent_[rail].set(static_cast<std::size_t>(found - lines.begin()), Absent);
    }
}

// Values need not rise along the listing, hence a tree search rather than a second binary search.
std::optional<int> BlockTurnIndex::firstBoundaryAtLeast(int from, std::int64_t least) const {
    const auto start = std::lower_bound(boundaryLines_.begin(), boundaryLines_.end(), from);
    const std::size_t found = boundaryValues_.firstAtLeast(
        static_cast<std::size_t>(start - boundaryLines_.begin()), least);
    if (found >= boundaryLines_.size()) return std::nullopt;
    return boundaryLines_[found];
}

// `rail` is not checked here and must be below RailCount and not negative.
std::optional<int> BlockTurnIndex::firstRailLine(int rail, int from, int to) const {
    const std::vector<int>& lines = railLines_[rail];
    const auto start = std::lower_bound(lines.begin(), lines.end(), from);
    const std::size_t found =
        railPresent_[rail].firstAtLeast(static_cast<std::size_t>(start - lines.begin()), 1);
    // Lines ascend, so if the first remaining one is at or past `to`, the range holds none.
    if (found >= lines.size() || lines[found] >= to) return std::nullopt;
    return lines[found];
}

}  // namespace zendrik
