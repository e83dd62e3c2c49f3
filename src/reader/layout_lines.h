// The layout pass's first reading goes through every line of the listing. LayoutLineCursor gives
// the lines ListingLineCursor gives, but marks the line feeds of 64 bytes at a time and keeps the
// marks for the lines after, instead of a search from every line's start.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <string_view>

#include "listing/line_feed_marks.h"
#include "listing/listing_line_cursor.h"

namespace zendrik {

class LayoutLineCursor {
  public:
    explicit LayoutLineCursor(std::string_view text)
        : text_(text.substr(0, ListingLineCursor::stopOffset(text))) {}

    // The next line with its line end, or false at the end of the listing.
    bool next(std::string_view& line) {
        // The feeds marked lie at or after at_, inside the text: each line that ends at one
        // clears its mark. So a feed marked tells at once that a line follows.
        if (marks_ == 0) {
            if (at_ >= text_.size()) return false;
            while (marks_ == 0 && blockEnd_ < text_.size()) {
                marks_ = lineFeedMarks(blockEnd_);
                blockEnd_ += BlockBytes;
            }
        }
        std::size_t end = text_.size();
        if (marks_ != 0)
            end = blockEnd_ - BlockBytes + static_cast<std::size_t>(std::countr_zero(marks_)) + 1;
        if (end - at_ > ListingLineCursor::LinePieceMaxLength)
            end = at_ + ListingLineCursor::LinePieceMaxLength;  // a piece; the feed stays marked
        else if (marks_ != 0)
            marks_ &= marks_ - 1;
        line = std::string_view(text_.data() + at_, end - at_);
        at_ = end;
        return true;
    }
    // Bytes before the next line.
    std::size_t position() const { return at_; }
    // The listing up to where reading stops.
    std::string_view text() const { return text_; }

  private:
    using Marks = LineFeedMarks;
    static constexpr std::size_t BlockBytes = LineFeedMarksBlock;

    // Bit i set for each line feed at start + i, for the block at `start`.
    Marks lineFeedMarks(std::size_t start) const {
        return zendrik::lineFeedMarks(text_.data() + start,
                                      std::min(BlockBytes, text_.size() - start));
    }

    std::string_view text_;
    std::size_t at_ = 0;
    // The marks of the feeds not yet passed in the block read last, and where that ends.
    Marks marks_ = 0;
    std::size_t blockEnd_ = 0;
};

}  // namespace zendrik
