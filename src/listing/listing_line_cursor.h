// ListingLineCursor: the lines of a command listing as every reader of the listing sees them.
// The listing ends at its first zero byte or 0xFF byte; a line ends after its line feed, and a
// line longer than ListingLineMaxSize - 2 bytes comes in pieces of that size. Lines are views
// into the text, which has to outlive the cursor.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "listing/command_listing.h"

namespace zendrik {

class ListingLineCursor {
  public:
    // The most bytes one line (or piece of one) holds.
    static constexpr std::size_t LinePieceMaxLength =
        static_cast<std::size_t>(ListingLineMaxSize) - 2;

    explicit ListingLineCursor(std::string_view text) : text_(text.substr(0, stopOffset(text))) {}

    // The next line with its line end, or false at the end of the listing.
    bool next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        const std::size_t span = std::min(text_.size() - at_, LinePieceMaxLength);
        const void* lineFeed = std::memchr(text_.data() + at_, '\n', span);
        const std::size_t end =
            lineFeed != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text_.data()) + 1
                : at_ + span;
        line = text_.substr(at_, end - at_);
        at_ = end;
        return true;
    }
    void rewind() { at_ = 0; }
    // Bytes before the next line.
    std::size_t position() const { return at_; }
    // The listing up to where reading stops.
    std::string_view text() const { return text_; }

    // Where reading a listing text stops: its first zero or 0xFF byte, else its end.
    static std::size_t stopOffset(std::string_view text) {
        std::size_t stop = text.size();
        if (stop == 0) return 0;
        if (const void* zero = std::memchr(text.data(), '\0', stop))
            stop = static_cast<std::size_t>(static_cast<const char*>(zero) - text.data());
        if (const void* high = std::memchr(text.data(), 0xFF, stop))
            stop = static_cast<std::size_t>(static_cast<const char*>(high) - text.data());
        return stop;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace zendrik
