// BlockTurnIndex: what computeBlockTurn looks for, gathered once from the whole listing, so that
// a route whose block boundaries are far apart (or never come) is not read again from every
// boundary to its end. It holds the position lines whose value is a block boundary, and per rail
// 0..15 the rail commands (codes 52 to 54) that give that rail an offset, and answers the three
// questions of the lookahead: the first boundary at or beyond a position, the first offset of a
// rail before a line, and the first one between two lines. Lines the listing blanks later are
// dropped from it (ListingLines::blankedLines).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "listing/listing_lines.h"

#include "model/rails.h"

namespace zendrik {

class BlockTurnIndex {
  public:
    bool built() const { return built_; }
    // Reads the listing (from its first line, whatever its cursor).
    void build(ListingLines& listing);
    // Drops the lines the listing blanked since the last call.
    void update(const ListingLines& listing);

    // The line of the first indexed position line at or after line `from` whose value is at
    // least `least`; nullopt when there is none.
    std::optional<int> firstBoundaryAtLeast(int from, std::int64_t least) const;
    // The first line in [from, to) holding an offset of the rail; nullopt when there is none.
    std::optional<int> firstRailLine(int rail, int from, int to) const;

  private:
    // Maximum tree over a sequence, with the first element at or after an index whose value is
    // at least a bound.
    class MaxTree {
      public:
        void assign(const std::vector<std::int64_t>& values);
        void set(std::size_t index, std::int64_t value);
        // The first index >= from whose value >= least, or size() when none.
        std::size_t firstAtLeast(std::size_t from, std::int64_t least) const;
        std::size_t size() const { return size_; }

      private:
        std::size_t find(std::size_t node, std::size_t low, std::size_t high, std::size_t from,
                         std::int64_t least) const;
        std::vector<std::int64_t> tree_;
        std::size_t leaves_ = 0;
        std::size_t size_ = 0;
    };

    void drop(int line);

    bool built_ = false;
    std::size_t blankedSeen_ = 0;
    // Position lines with a boundary value: their lines (ascending) and values.
    std::vector<int> boundaryLines_;
    MaxTree boundaryValues_;
    // Per rail: the lines of its offsets (ascending), and whether each is still there (1) or
    // blanked.
    std::vector<int> railLines_[RailCount];
    MaxTree railPresent_[RailCount];
};

}  // namespace zendrik
