// A walk over a text that writes listing lines, run over pieces of the text on several threads
// at once and joined into the one listing that a single walk from the start would write.
//
// Each piece after the first starts at a line start and is walked as if the walk had come
// there from the line before, outside any comment and past the preamble. Where the walk over
// the piece before really ends up in that state at that place (nearly always: a command that
// runs on over a line end, or a preamble that has not ended, are the exceptions), the piece's
// lines are the very lines the single walk writes from there, and they are joined; elsewhere
// the piece is walked again from where the walk before it ended, on the joining thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "listing/listing_writer.h"
#include "reader/progress_steps.h"

namespace zendrik {

// Where a walk stands between two characters.
struct WalkState {
    int position = -1;  // the next read; -1 before the text
    bool inComment = false;
    bool inPreamble = false;
    bool ended = false;  // the end of the text or a byte that ends the walk was read
    bool operator==(const WalkState&) const = default;
};

// The walk to be pieced. Its functions run on several threads at once.
class PiecedWalk {
  public:
    virtual ~PiecedWalk() = default;
    // The state of a walk that reads `lineStart` next, the first byte of a line, having come
    // there from the line before (that line's end read, outside any comment, past a preamble).
    virtual WalkState atLineStart(int lineStart) const = 0;
    // Where a walk from `state` first stops to compare its position with a stop (it passes over
    // nothing but what it would pass over anyway): two walks in the same state there go on the
    // same.
    virtual WalkState settled(WalkState state) const = 0;
    // Walks on from `state`, writing into `listing`, until the walk has ended or it stops at a
    // position at or after `stopAt`; `state` is left where it ended or stopped. A listing that
    // is not empty ends with a line end.
    virtual void walk(WalkState& state, int stopAt, ListingWriter& listing,
                      ProgressSteps& reporter) const = 0;
};

// How a text is split: pieces of about `pieceBytes` on up to `threads` threads beside the
// calling one; no threads walks the text in one piece on the calling thread.
struct WalkSplit {
    std::size_t pieceBytes = 0;
    int threads = 0;
};

// The split for a text of this length on this machine: texts of a few pieces or less, and
// machines of one processor, walk in one piece.
WalkSplit walkSplitFor(std::size_t textLength);

// Walks the whole of `text` from `start` with `walk`, as one walk would, into `listing` (which
// starts empty); progress goes to `reporter` as the listing grows. Returns where the walk ended.
WalkState walkInPieces(std::string_view text, WalkState start, const PiecedWalk& walk,
                       ListingWriter& listing, ProgressSteps& reporter, WalkSplit split);

}  // namespace zendrik
