#include "reader/pieced_walk.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/processors.h"

namespace zendrik {

namespace {

// A piece takes a few milliseconds to walk: long enough that handing it over costs nothing to
// speak of, short enough that the pieces walked ahead take little memory.
constexpr std::size_t WalkPieceBytes = std::size_t{1} << 20;
// Texts of fewer pieces than this are walked in one.
constexpr std::size_t PiecesBeforeSplitting = 4;
// Threads walking pieces beside the joining one; more gain little, as joining and the stages
// after the walk stay on one.
constexpr int MaxWalkThreads = 6;
// Pieces walked ahead of the joining, per walking thread.
constexpr int PiecesAheadPerThread = 2;
// Room for a piece's listing per byte of the piece (a listing takes about one and a half), for
// pieces of at least the piece size and a long line more, so that a slot's storage takes the
// pieces after the first without growing.
constexpr std::size_t PieceRoomPerByte = 2;
constexpr std::size_t PieceRoomSlack = 64 * 1024;
// A piece's listing starts with a line end, as if the lines before it were there: the listing
// writer treats the first bytes after a line end in its own way.
constexpr std::string_view LineEnd = "\r\n";

constexpr int NoStop = std::numeric_limits<int>::max();

// The line starts at which the pieces after the first begin: the first after each stretch of
// pieceBytes from the last one.
std::vector<int> pieceStarts(std::string_view text, std::size_t pieceBytes) {
    std::vector<int> starts;
    std::size_t from = pieceBytes;
    while (from < text.size()) {
        const std::size_t lineEnd = text.find('\n', from - 1);
        if (lineEnd == std::string_view::npos || lineEnd + 1 >= text.size()) break;
        starts.push_back(static_cast<int>(lineEnd + 1));
        from = lineEnd + 1 + pieceBytes;
    }
    return starts;
}

// A piece walked ahead of the joining: its listing with the line end in front, the walk's
// settled state at the piece's start and its state at the end. Between walks `text` keeps its
// storage for the next piece walked in this slot.
struct WalkedPiece {
    std::string text;
    WalkState settledStart;
    WalkState end;
    int index = -1;  // the piece in text, -1 while there is none
};

// The pieces of one text, the slots of the pieces walked ahead, and the threads walking them.
// Pieces are claimed in order; a thread may claim a piece while its slot is free, that is once
// the piece as many places before it has been joined.
class PieceWalkers {
  public:
    PieceWalkers(std::string_view text, const PiecedWalk& walk, std::vector<int> starts,
                 WalkSplit split)
        : text_(text),
          walk_(walk),
          starts_(std::move(starts)),
          pieceBytes_(split.pieceBytes),
          slots_(static_cast<std::size_t>(std::max(1, split.threads) * PiecesAheadPerThread)) {
        threads_.reserve(static_cast<std::size_t>(split.threads));
        for (int i = 0; i < split.threads; ++i) {
            try {
                threads_.emplace_back([this] { walkPieces(); });
            } catch (const std::system_error&) {
                break;  // fewer threads, or none: the joining thread walks what is left
            }
        }
    }
    PieceWalkers(const PieceWalkers&) = delete;
    PieceWalkers& operator=(const PieceWalkers&) = delete;
    ~PieceWalkers() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    int pieceCount() const { return static_cast<int>(starts_.size()); }
    int stopOf(int piece) const { return piece + 1 < pieceCount() ? starts_[piece + 1] : NoStop; }

    // Joins piece `piece` (1 or more, in order) onto the listing of the walk so far, which is
    // in `state`: walked ahead where the walk before it reached its start as it assumed, else
    // (or where nobody has taken it yet) walked here.
    void join(int piece, WalkState& state, ListingWriter& listing, ProgressSteps& reporter) {
        WalkedPiece* walked = nullptr;
        {
            std::unique_lock lock(mutex_);
            if (claimed_ == piece) {
                ++claimed_;
            } else {
                WalkedPiece& slot = slotOf(piece);
                changed_.wait(lock, [&] { return slot.index == piece || failure_ != nullptr; });
                if (failure_ != nullptr) std::rethrow_exception(failure_);
                walked = &slot;
            }
        }
        // A piece joins where the walk stands just as the piece's walk did at its start, and
        // after lines already written (the line end in front stands for them).
        if (walked != nullptr && walked->settledStart == state && listing.size() > 0) {
            const std::string_view lines = std::string_view(walked->text).substr(LineEnd.size());
            char* const room = listing.room(lines.size());
            std::memcpy(room, lines.data(), lines.size());
            listing.advanceTo(room + lines.size());
            state = walked->end;
        } else {
            walk_.walk(state, stopOf(piece), listing, reporter);
        }
        {
            const std::lock_guard lock(mutex_);
            if (walked != nullptr) walked->index = -1;
            joined_ = piece + 1;
        }
        changed_.notify_all();
    }

  private:
    WalkedPiece& slotOf(int piece) {
        return slots_[static_cast<std::size_t>(piece) % slots_.size()];
    }

    void walkPieces() {
        for (;;) {
            int piece = 0;
            std::string storage;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] {
                    return stopping_ || claimed_ >= pieceCount() ||
                           claimed_ < joined_ + static_cast<int>(slots_.size());
                });
                if (stopping_ || claimed_ >= pieceCount()) return;
                piece = claimed_++;
                storage = std::move(slotOf(piece).text);
            }
            try {
                WalkedPiece walked = walkPiece(piece, std::move(storage));
                {
                    const std::lock_guard lock(mutex_);
                    slotOf(piece) = std::move(walked);
                }
            } catch (...) {
                const std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
                stopping_ = true;
            }
            changed_.notify_all();
        }
    }

    WalkedPiece walkPiece(int piece, std::string storage) const {
        const int start = starts_[static_cast<std::size_t>(piece)];
        const int end = piece + 1 < pieceCount() ? stopOf(piece) : static_cast<int>(text_.size());
        const std::size_t bytes = std::max(static_cast<std::size_t>(end - start), pieceBytes_);
        ListingWriter listing((bytes + PieceRoomSlack) * PieceRoomPerByte, std::move(storage));
        char* const room = listing.room(LineEnd.size());
        std::memcpy(room, LineEnd.data(), LineEnd.size());
        listing.advanceTo(room + LineEnd.size());
        WalkedPiece walked;
        walked.settledStart = walk_.settled(walk_.atLineStart(start));
        walked.end = walked.settledStart;
        ProgressSteps quiet(nullptr, 0);
        walk_.walk(walked.end, stopOf(piece), listing, quiet);
        walked.text = std::move(listing).take();
        walked.index = piece;
        return walked;
    }

    const std::string_view text_;
    const PiecedWalk& walk_;
    const std::vector<int> starts_;  // each piece's first byte (the first piece's is not used)
    const std::size_t pieceBytes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<WalkedPiece> slots_;
    int claimed_ = 1;  // the next piece to be claimed (the first is the joining thread's)
    int joined_ = 1;   // the next piece to be joined
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;  // last: they start once everything above is there
};

}  // namespace

WalkSplit walkSplitFor(std::size_t textLength) {
    if (textLength < PiecesBeforeSplitting * WalkPieceBytes) return {};
    const int threads = spareProcessors(MaxWalkThreads);
    if (threads == 0) return {};
    return {WalkPieceBytes, threads};
}

WalkState walkInPieces(std::string_view text, WalkState start, const PiecedWalk& walk,
                       ListingWriter& listing, ProgressSteps& reporter, WalkSplit split) {
    WalkState state = start;
    if (split.threads < 1 || split.pieceBytes == 0) {
        walk.walk(state, NoStop, listing, reporter);
        return state;
    }
    std::vector<int> starts = pieceStarts(text, split.pieceBytes);
    if (starts.empty()) {
        walk.walk(state, NoStop, listing, reporter);
        return state;
    }
    starts.insert(starts.begin(), 0);
    PieceWalkers walkers(text, walk, std::move(starts), split);
    walk.walk(state, walkers.stopOf(0), listing, reporter);
    for (int piece = 1; piece < walkers.pieceCount() && !state.ended; ++piece) {
        walkers.join(piece, state, listing, reporter);
        if (state.position >= 0) reporter.advance(state.position);
    }
    return state;
}

}  // namespace zendrik
