#include "listing/listing_lines.h"

#include <algorithm>

#include "listing/command_listing.h"
#include "listing/listing_line_cursor.h"

namespace zendrik {

ListingLines::ListingLines(std::string text) : text_(std::move(text)) {
    // Neither the text after the byte at which reading stops nor the byte itself is part of
    // the listing.
    text_.resize(ListingLineCursor::stopOffset(text_));
    starts_.reserve(text_.size() / 8 + 2);
    ListingLineCursor cursor(text_);
    std::string_view line;
    for (std::size_t at = 0; cursor.next(line); at = cursor.position())
        starts_.push_back(static_cast<std::uint32_t>(at));
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void ListingLines::readFields(std::string_view line, TokenStack& stack) {
    scratch_.clear();
    ListingFieldCursor cursor(line);
    std::string_view field;
    while (cursor.next(field)) scratch_.push_back(field);
    for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) stack.pushText(*it);
}

void ListingLines::readFields(int index, TokenStack& stack) {
    readFields(line(index), stack);
}

void ListingLines::removeLine(int index) {
    // A line read in pieces goes as a whole up to its line feed: every piece is blanked.
    for (int i = index; i < lineCount(); ++i) {
        const std::size_t start = starts_[static_cast<std::size_t>(i)];
        const std::size_t end = starts_[static_cast<std::size_t>(i) + 1];
        const bool endsLine = text_[end - 1] == '\n';
        text_[start] = '\n';
        blanked_.push_back(i);
        if (endsLine) break;
    }
}

void ListingLines::setPosition(int index) {
    next_ = std::clamp(index, 0, lineCount());
}

}  // namespace zendrik
