// RouteText: the route text the randomizer builds. It is written exactly as a TextBuffer in
// writing mode is written (after CR LF, any CR, LF and tab is dropped until another character
// comes, so the text holds no empty lines), but a piece without CR, LF or tab, which loses
// nothing to that rule, goes in as one copy instead of character by character; a large route
// spends most of its writing time on that difference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/text_buffer.h"
#include "listing/short_text.h"
#include "platform/atomic_file.h"

namespace zendrik {

class RouteText {
  public:
    // An empty text with room for reservedSize bytes.
    explicit RouteText(int reservedSize = StandardCapacity);
    // Takes over what was written into a buffer, as if it had been written here.
    RouteText(TextBuffer&& buffer);  // NOLINT(google-explicit-constructor): a buffer is a text

    std::string_view text() const { return std::string_view(data_.get(), size_); }
    int getLength() const { return static_cast<int>(size_); }

    void putChar(int c) {
        if (isDroppedAfterLineEnd(c) && endsWithLineEnd()) return;
        append(static_cast<char>(c));
    }
    void putText(std::string_view piece) {
        if (!holdsLineEndOrTab(piece.data(), piece.size())) {
            append(piece);
            return;
        }
        for (const char c : piece) putChar(static_cast<unsigned char>(c));
    }

    // Writing in one go: mark() where a piece starts, append its parts as they are, then settle()
    // it, which applies the rule to what was appended (rewriting it only when it holds a CR, LF
    // or tab).
    std::size_t mark() const { return size_; }
    void append(std::string_view part) {
        const std::size_t n = part.size();
        if (n > capacity_ - size_) grow(n);
        copyBytes(data_.get() + size_, part.data(), n);
        size_ += n;
    }
    void append(char c) {
        if (size_ == capacity_) grow(1);
        data_[size_++] = c;
    }
    // Room for `count` more bytes: the appendReserved calls that follow, up to that many bytes in
    // all, need no check.
    void reserveMore(std::size_t count) {
        if (count > capacity_ - size_) grow(count);
    }
    void appendReserved(std::string_view part) {
        copyBytes(data_.get() + size_, part.data(), part.size());
        size_ += part.size();
    }
    void appendReserved(char c) { data_[size_++] = c; }
    // Writing in place: room for `count` more bytes, from the pointer returned; closeRoom keeps
    // what was written there up to `end`.
    char* openRoom(std::size_t count) {
        reserveMore(count);
        return data_.get() + size_;
    }
    void closeRoom(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    // openRoom when the text has the room already, else nullptr (and nothing grows): for a
    // writer that leaves the other case to a general path.
    char* roomAtHand(std::size_t count) {
        return count <= capacity_ - size_ ? data_.get() + size_ : nullptr;
    }
    // At the start of a room just opened: writes the CR LF that startLine would write there and
    // returns where the room goes on (the room has to have two bytes for it).
    char* startLineInRoom(char* room) const {
        if (endsWithLineEnd()) return room;
        room[0] = '\r';
        room[1] = '\n';
        return room + 2;
    }
    // Copies the bytes to `to` and returns their end: for writing into an open room.
    static char* copyInto(char* to, std::string_view part) {
        copyBytes(to, part.data(), part.size());
        return to + part.size();
    }
    // A CR LF as putChar('\r') and putChar('\n') write it: nothing after a CR LF, else both
    // (the CR makes the text end with something other than a CR LF, so the LF always goes in).
    void startLine() {
        if (endsWithLineEnd()) return;
        reserveMore(2);
        appendReserved('\r');
        appendReserved('\n');
    }
    void settle(std::size_t start) {
        if (holdsLineEndOrTab(data_.get() + start, size_ - start)) rewrite(start);
    }
    // settle(start) when only the bytes from `from` up to `to` can hold a CR, LF or tab.
    void settle(std::size_t start, std::size_t from, std::size_t to) {
        if (holdsLineEndOrTab(data_.get() + from, to - from)) rewrite(start);
    }

    // Appends bytes that were already written under this text's rule, from a state that ends
    // with the same characters (see lineEndState).
    void appendWritten(std::string_view piece) { append(piece); }
    // The last (up to) two characters written: what the rule looks at.
    std::string_view lineEndState() const { return text().substr(size_ < 2 ? 0 : size_ - 2); }

    // Sends the text to a file as it grows, so that a whole route is never held: from then on
    // passOn hands on what was written once a piece of it has gathered, but for the last two
    // characters (which the line-end rule looks at); text() is then what was not handed on yet,
    // and totalLength() all that was written. Called only between commands, when no mark is
    // held. Past `limit` bytes in all nothing more goes to the file (such a route is refused
    // whole), so a runaway route fills neither the memory nor the disk.
    void passTo(AtomicFileWriter& file, std::size_t limit) {
        file_ = &file;
        limit_ = limit;
        passOnFrom_ = PassOnSize;
    }
    // Called after every command: one compare.
    void passOn() {
        if (size_ >= passOnFrom_) handOn(LineEndStateSize);
    }
    // Hands on the rest, when the text is complete.
    void passOnAll() {
        if (file_ != nullptr) handOn(0);
    }
    std::size_t totalLength() const { return handedOn_ + size_; }

  private:
    static bool isDroppedAfterLineEnd(int c) { return c == '\r' || c == '\n' || c == '\t'; }
    bool endsWithLineEnd() const {
        return size_ >= 2 && data_[size_ - 2] == '\r' && data_[size_ - 1] == '\n';
    }
    // Whether the bytes hold a CR, LF or tab: only a word with a byte below LineEndOrTabBound
    // is looked at closely.
    static bool holdsLineEndOrTab(const char* bytes, std::size_t count) {
        if (!holdsByteBelowLineEndBound(bytes, count)) return false;
        for (std::size_t at = 0; at < count; ++at)
            if (isDroppedAfterLineEnd(static_cast<unsigned char>(bytes[at]))) return true;
        return false;
    }
    static void copyBytes(char* to, const char* from, std::size_t n) {
        copyShortText(to, std::string_view(from, n));
    }
    void grow(std::size_t needed);
    void rewrite(std::size_t start);
    // Sends all but the last `keep` bytes to the file (the buffer holding them goes over whole,
    // and a spare one of the file's takes its place) and starts the text again with those.
    void handOn(std::size_t keep);

    // What a piece gathers before it is handed on.
    static constexpr std::size_t PassOnSize = std::size_t{1} << 20;
    static constexpr std::size_t LineEndStateSize = 2;
    // The room of a buffer made for the pieces handed on: a piece and the command that ends it.
    static constexpr std::size_t PieceRoom = 2 * PassOnSize;

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    AtomicFileWriter* file_ = nullptr;
    // The size from which passOn hands the text on: never without a file.
    std::size_t passOnFrom_ = std::numeric_limits<std::size_t>::max();
    std::size_t limit_ = 0;
    std::size_t handedOn_ = 0;
};

}  // namespace zendrik
