#include "reader/pieced_walk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/processors.h"

namespace zendrik {
namespace {

// A walk over lines: each line is listed as "L" and the line; a line ending in a backslash runs
// on into the next (so a walk may pass over a line start), a line "#" opens or closes a comment
// (whose lines are not listed), "!" ends the walk and "?" fails it. Blank lines are passed over
// before each stop. It notes the threads it ran on.
class LineWalk final : public PiecedWalk {
  public:
    explicit LineWalk(std::string_view text) : text_(text) {}

    WalkState atLineStart(int lineStart) const override { return {lineStart, false, false, false}; }

    WalkState settled(WalkState state) const override {
        if (state.inComment || state.ended) return state;
        while (state.position < static_cast<int>(text_.size()) && text_[state.position] == '\n')
            ++state.position;
        return state;
    }

    void walk(WalkState& state, int stopAt, ListingWriter& listing,
              ProgressSteps& reporter) const override {
        {
            const std::lock_guard lock(mutex_);
            threads_.push_back(std::this_thread::get_id());
        }
        if (state.position < 0) state.position = 0;
        for (;;) {
            if (state.ended) return;
            state = settled(state);
            if (state.position >= stopAt) return;
            if (state.position >= static_cast<int>(text_.size())) {
                state.ended = true;
                return;
            }
            std::string line;
            std::size_t at = static_cast<std::size_t>(state.position);
            for (;;) {
                const std::size_t end = std::min(text_.find('\n', at), text_.size());
                line += text_.substr(at, end - at);
                at = end + 1;
                if (end == text_.size() || line.empty() || line.back() != '\\') break;
            }
            state.position = static_cast<int>(std::min(at, text_.size()));
            if (line == "!") {
                state.ended = true;
                return;
            }
            if (line == "?") throw std::runtime_error("failed");
            if (line == "#") {
                state.inComment = !state.inComment;
            } else if (!state.inComment) {
                const std::string listed = "L" + line + "\r\n";
                char* const room = listing.room(listed.size());
                std::memcpy(room, listed.data(), listed.size());
                listing.advanceTo(room + listed.size());
            }
            reporter.advance(state.position);
        }
    }

    std::vector<std::thread::id> threads() const {
        const std::lock_guard lock(mutex_);
        return threads_;
    }

  private:
    std::string_view text_;
    mutable std::mutex mutex_;
    mutable std::vector<std::thread::id> threads_;
};

std::pair<std::string, WalkState> walkWith(std::string_view text, WalkSplit split,
                                           const LineWalk& walk) {
    ListingWriter listing(16);
    ProgressSteps reporter(nullptr, 0);
    const WalkState end =
        walkInPieces(text, {-1, false, false, false}, walk, listing, reporter, split);
    return {std::move(listing).take(), end};
}

// Pieces joined where the walk reaches their starts as they assumed, walked again where it
// does not (inside a comment, past a line start), and left where the walk ended before them.
TEST(PiecedWalk, JoinsTheListingOfOneWalk) {
    const std::vector<std::string> lines = {"a", "bb", "", "", "c\\", "d", "#", "e", "\\", "f"};
    std::mt19937 random(5);
    bool walkedElsewhere = false;
    for (int i = 0; i < 200; ++i) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 300);
        for (int j = 0; j < count; ++j) text += lines[random() % lines.size()] + "\n";
        if (i % 4 == 1) text.insert(random() % text.size(), "\n!\n");
        if (i % 8 == 3) text.pop_back();  // no line end at the end
        const LineWalk whole(text);
        const auto expected = walkWith(text, WalkSplit{}, whole);
        for (const WalkSplit split : {WalkSplit{1, 1}, WalkSplit{3, 2}, WalkSplit{40, 4}}) {
            const LineWalk pieced(text);
            EXPECT_EQ(walkWith(text, split, pieced), expected) << split.pieceBytes << "\n" << text;
            for (const std::thread::id thread : pieced.threads())
                walkedElsewhere = walkedElsewhere || thread != std::this_thread::get_id();
        }
    }
    EXPECT_TRUE(walkedElsewhere);
}

// A piece whose walk fails fails the whole walk, and every thread is let go.
TEST(PiecedWalk, AFailingPieceFailsTheWalk) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += i == 1500 ? "?\n" : "line\n";
    const LineWalk walk(text);
    EXPECT_THROW(walkWith(text, WalkSplit{64, 3}, walk), std::runtime_error);
    EXPECT_THROW(walkWith(text, WalkSplit{}, walk), std::runtime_error);
}

// Long texts only, on the processors the process may use beside its own.
TEST(PiecedWalk, SplitsOnlyLongTextsOverSpareProcessors) {
    EXPECT_EQ(walkSplitFor(1000).threads, 0);
    const WalkSplit large = walkSplitFor(std::size_t{1} << 30);
    EXPECT_GE(usableProcessors(), 1);
    EXPECT_LE(large.threads, usableProcessors() - 1);
    EXPECT_EQ(spareProcessors(0), 0);
    if (usableProcessors() > 1) {
        EXPECT_GT(large.threads, 0);
        EXPECT_GT(large.pieceBytes, 0u);
    }
}

}  // namespace
}  // namespace zendrik
