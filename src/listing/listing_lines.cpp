#include "listing/listing_lines.h"

#include <algorithm>
#include <cstring>

#include "listing/command_listing.h"

namespace zendrik {

namespace {

// The most characters one read of a listing line returns.
constexpr std::size_t LinePieceMaxLength = static_cast<std::size_t>(ListingLineMaxSize) - 2;

}  // namespace

ListingLines::ListingLines(std::string text) : text_(std::move(text)) {
    // Reading stops for good at a zero byte or a 0xFF byte, so neither the text after one nor
    // the byte itself is part of the listing.
    const std::size_t end = std::min(text_.find('\0'), text_.find('\xFF'));
    if (end != std::string::npos) text_.resize(end);
    const std::size_t length = text_.size();
    starts_.reserve(length / 8 + 2);
    std::size_t at = 0;
    while (at < length) {
        starts_.push_back(static_cast<std::uint32_t>(at));
        const std::size_t span = std::min(length - at, LinePieceMaxLength);
        const void* lineFeed = std::memchr(text_.data() + at, '\n', span);
        at = lineFeed != nullptr
                 ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text_.data()) + 1
                 : at + span;
    }
    starts_.push_back(static_cast<std::uint32_t>(length));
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
