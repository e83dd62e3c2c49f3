// ListingWriter: a command listing built in memory line by line, for the route walk, which
// writes hundreds of thousands of short lines. Its string grows in chunks ahead of what is
// written, so a line goes straight into the room through a pointer, without the string zeroing
// and resizing for every line.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace zendrik {

class ListingWriter {
  public:
    // Room for a listing of about this many bytes is reserved (not written) at once.
    explicit ListingWriter(std::size_t expectedSize) { text_.reserve(expectedSize); }
    // The same in storage that someone gave up, when it has that room (its memory is in use
    // already, which spares touching fresh pages); else as above, with storage let go first.
    ListingWriter(std::size_t expectedSize, std::string storage) {
        if (storage.capacity() >= expectedSize) {
            storage.clear();
            text_ = std::move(storage);
        } else {
            std::string().swap(storage);
            text_.reserve(expectedSize);
        }
    }

    // Where the next bytes go, with room for at least `bytes` of them.
    char* room(std::size_t bytes) {
        if (text_.size() - written_ < bytes) grow(bytes);
        return text_.data() + written_;
    }
    // Whether room() would give room for `bytes` without growing, and where it would.
    bool hasRoom(std::size_t bytes) const { return text_.size() - written_ >= bytes; }
    char* end() { return text_.data() + written_; }
    // The bytes written so far.
    std::size_t size() const { return written_; }
    // What room() or end() gave has been written up to `end`.
    void advanceTo(const char* end) { written_ = static_cast<std::size_t>(end - text_.data()); }

    // Lets `append` append to the listing written so far, as a string: for the writers that
    // look back at its last bytes.
    template <class Append>
    void appendThrough(Append append) {
        text_.resize(written_);
        append(text_);
        written_ = text_.size();
    }

    // The listing, once every line is in.
    std::string take() && {
        text_.resize(written_);
        return std::move(text_);
    }

  private:
    void grow(std::size_t bytes);

    std::string text_;  // the listing, then room not yet written
    std::size_t written_ = 0;
};

}  // namespace zendrik
