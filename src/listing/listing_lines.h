// ListingLines: the command listing held for the randomizer, with an index of its lines so that
// handlers can read ahead from the current line and come back without rescanning the text.
//
// Lines are what the listing readers see: each ends after its line feed, a line longer than
// ListingLineMaxSize - 2 bytes comes in pieces of that size, and the text ends at its first zero
// byte or 0xFF byte. A removed line reads as an empty line (a lone line feed) from then on,
// exactly as if its characters up to the line feed had been cut out of the text; the text itself
// is never changed, so that others may read it meanwhile (qel.tmp is written from it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/token_stack.h"
#include "foundation/uninitialized_room.h"
#include "listing/command_listing.h"

namespace zendrik {

class ListingLines {
  public:
    // The most threads beside the caller's that index a long text in pieces.
    static constexpr int MaxIndexThreads = 4;

    ListingLines() : starts_{0} {}
    // The index of a text of several MiB is built in pieces on up to `threads` threads beside
    // the caller's (at most MaxIndexThreads); the index is the same either way.
    explicit ListingLines(std::string text, int threads = 0);
    // The same over a text that others may hold and read too.
    explicit ListingLines(std::shared_ptr<const std::string> text, int threads = 0);

    int lineCount() const { return static_cast<int>(starts_.size()) - 1; }
    // Line `index` (0 .. lineCount() - 1) with its line end.
    std::string_view line(int index) const {
        const std::size_t start = starts_[static_cast<std::size_t>(index)];
        const std::size_t end = starts_[static_cast<std::size_t>(index) + 1];
        // A blanked line is a lone line feed.
        if (codes_[static_cast<std::size_t>(index)] == '\n') return BlankLine;
        return text_.substr(start, end - start);
    }
    // The listing code of the line: its first byte minus 32 (an empty line gives -22).
    int code(int index) const { return listingCode(codes_[static_cast<std::size_t>(index)]); }
    // The code byte of every line (a line feed once the line is blanked), as listingCode reads
    // it, for scans over many lines; the view lasts as long as the listing.
    std::string_view codeBytes() const { return {codes_.data(), codes_.size()}; }
    // Pushes every field of the line, first on top.
    void readFields(int index, TokenStack& stack);
    void readFields(std::string_view line, TokenStack& stack);
    // Removes the line's characters up to its line feed; it then reads as an empty line.
    void removeLine(int index);
    // Every line (or piece of one) removeLine has blanked, in the order it did.
    const std::vector<int>& blankedLines() const { return blanked_; }

    // The reading cursor: the index of the next line to be read.
    int position() const { return next_; }
    void setPosition(int index);
    // The next line, or false at the end of the text.
    bool readLine(std::string_view& line) {
        if (next_ >= lineCount()) return false;
        line = this->line(next_++);
        return true;
    }
    // Puts the cursor back at the start of the line just read.
    void rewindToLineStart() {
        if (next_ > 0) --next_;
    }
    // Bytes of the text before the cursor, and of the whole text (for the progress bar).
    int byteOffset() const { return static_cast<int>(starts_[static_cast<std::size_t>(next_)]); }
    int byteLength() const { return static_cast<int>(text_.size()); }

  private:
    // The index of a long text, built in `pieces` pieces side by side.
    void indexInPieces(int pieces);
    // While the index is built: room for `lines` more lines after the first `count`.
    void makeRoom(std::size_t count, std::size_t lines);
    // The line at `index` (with room for linesAfter more after it).
    void addLineWithRoom(std::size_t index, std::size_t start, std::size_t linesAfter);

    static constexpr std::string_view BlankLine = "\n";

    std::shared_ptr<const std::string> owner_;
    // The part of the owner's text that is read: up to the byte at which reading stops.
    std::string_view text_;
    // Where each line starts, and the text length after the last one.
    UninitializedRoom<std::uint32_t> starts_;
    // The first byte of each line (a line feed once the line is blanked), for the lookaheads
    // that read many lines' codes and few of their texts.
    UninitializedRoom<char> codes_;
    std::vector<std::string_view> scratch_;
    std::vector<int> blanked_;
    int next_ = 0;
};

// Whether a code read from a listing line names a command, a section change or an annotation.
constexpr bool isListingCommandCode(int code) {
    return code >= -2 && code <= 91;
}

}  // namespace zendrik
