/*
 * Keeps a text with one position and a mode flag: in reading mode the read calls advance through
 * the text, in writing mode the put calls append and move the position to its end. The factories
 * give reading buffers, the constructor a writing one. The put calls share the last two characters
 * written, so the rule that drops breaks after a CR LF holds across calls, however a text is split
 * among them.
 */
#include "foundation/text_buffer.h"

#include "foundation/string_helpers.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zendrik {

TextBuffer::TextBuffer(int usableSize) : usableSize_(std::max(usableSize, 0)) {
    data_.reserve(static_cast<std::size_t>(usableSize_));
}

void TextBuffer::adoptRoom(std::string storage) {
    // Room is taken only by an empty buffer, and only when it is more than the buffer has.
    if (!data_.empty() || storage.capacity() <= data_.capacity()) return;
    storage.clear();
    data_ = std::move(storage);
}

TextBuffer TextBuffer::fromText(std::string_view text) {
    TextBuffer buffer(0);
    const auto zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    buffer.data_.assign(text);
    buffer.usableSize_ = static_cast<int>(buffer.data_.size());
    buffer.reading_ = true;
    return buffer;
}

TextBuffer TextBuffer::fromOwnedText(std::string text) {
    TextBuffer buffer(0);
    const auto zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    buffer.data_ = std::move(text);
    buffer.usableSize_ = static_cast<int>(buffer.data_.size());
    buffer.reading_ = true;
    return buffer;
}

TextBuffer TextBuffer::fromFileContent(std::string content) {
    TextBuffer buffer(0);
    buffer.reading_ = true;
    // Taken before the cut at the zero byte: ab, a zero and cd give usable size 5 but length 2, so
    // setPosition may go past the text, where readChar reports the end.
    buffer.usableSize_ = static_cast<int>(content.size());
    const auto zero = content.find('\0');
    if (zero != std::string::npos) content.resize(zero);
    buffer.data_ = std::move(content);
    return buffer;
}

TextBuffer TextBuffer::unreadable() {
    TextBuffer buffer(0);
    buffer.reading_ = true;
    buffer.valid_ = false;
    return buffer;
}

std::string TextBuffer::takeText() {
    std::string out = std::move(data_);
    data_.clear();
    position_ = 0;
    return out;
}

bool TextBuffer::readLine(std::string& dest, int maxSize, bool keepLineEnd) {
    dest.clear();
    if (!reading_) return false;
    const int first = readChar();
    if (first == EndOfText || first == 0) return false;
    // The peeked character is given back. From position -1 the call has already returned false
    // above, leaving the position at 0 for the next call.
    --position_;
    // A longer line is not lost: the next call goes on where this one stopped. maxSize must be
    // above 2 for the position to advance.
    const int limit = maxSize - 2;
    const int length = getLength();
    int count = 0;
    while (count < limit && position_ < length) {
        const char c = data_[static_cast<std::size_t>(position_)];
        // The stop character is not consumed, so the next call meets it first and returns false.
        if (c == '\0' || c == static_cast<char>(0xFF)) break;
        ++position_;
        if (keepLineEnd) {
            dest.push_back(c);
            ++count;
            if (c == '\n') break;
        } else {
            // One character is consumed, so here ab CR LF cd reads as ab, an empty line and cd.
            if (c == '\r' || c == '\n') break;
            dest.push_back(c);
            ++count;
        }
    }
    return true;
}

bool TextBuffer::skipPastWord(std::string_view lowerWord) {
    if (lowerWord.empty()) return true;
    std::size_t matched = 0;
    // Needs reading mode: only there does readChar advance and reach the end that stops the loop.
    for (;;) {
        const int c = readChar();
        if (c == EndOfText) return false;
        const char lower = lowerAscii(static_cast<char>(c));
        if (lower == lowerWord[matched]) {
            if (++matched == lowerWord.size()) return true;
        } else {
            matched = 0;
        }
    }
}

void TextBuffer::putText(std::string_view text) {
    if (reading_ || position_ < 0 || text.empty()) return;
    // The same rule as putChar, applied over whole runs: only a CR, LF or tab right after a CR LF
    // is dropped, so everything from a kept character up to the next line feed is kept, and the
    // runs between dropped characters are appended whole.
    int older = lastWritten_[0];
    int newer = lastWritten_[1];
    std::size_t runStart = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (older == '\r' && newer == '\n' && (c == '\r' || c == '\n' || c == '\t')) {
            data_.append(text.data() + runStart, i - runStart);
            // The last two written stay CR LF, so following breaks and tabs are dropped too: a CR
            // LF CR LF b ends as a CR LF b.
            runStart = ++i;
            continue;
        }
        // Only a line feed can complete a CR LF, so after a kept character nothing up to and
        // including the next one can be dropped.
        const void* lineFeed = std::memchr(text.data() + i, '\n', n - i);
        const std::size_t last =
            lineFeed != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text.data())
                : n - 1;
        // A run of one character moves the former newest into the older place.
        older = last > i ? static_cast<unsigned char>(text[last - 1]) : newer;
        newer = static_cast<unsigned char>(text[last]);
        i = last + 1;
    }
    data_.append(text.data() + runStart, n - runStart);
    position_ = static_cast<int>(data_.size());
    lastWritten_[0] = older;
    lastWritten_[1] = newer;
}

void TextBuffer::putTextWithoutBreaksAfterLineEnds(std::string_view text) {
    if (reading_ || position_ < 0 || text.empty()) return;
    const auto dropsAfterLineEnd = [](char c) { return c == '\r' || c == '\n' || c == '\t'; };
    // A CR LF made of the last two written, or of the last one and the text's first, may drop
    // the characters after it.
    const bool afterLineEnd = lastWritten_[0] == '\r' && lastWritten_[1] == '\n';
    if ((afterLineEnd && dropsAfterLineEnd(text[0])) ||
        (lastWritten_[1] == '\r' && text.size() > 1 && text[0] == '\n' &&
         dropsAfterLineEnd(text[1]))) {
        putText(text);
        return;
    }
    data_.append(text);
    position_ = static_cast<int>(data_.size());
    // Set before the newest, whose former value a one-character text still needs here.
    lastWritten_[0] =
        text.size() > 1 ? static_cast<unsigned char>(text[text.size() - 2]) : lastWritten_[1];
    lastWritten_[1] = static_cast<unsigned char>(text.back());
}

void TextBuffer::setPosition(int offset, SeekOrigin origin) {
    long long next =
        origin == SeekOrigin::Start ? offset : static_cast<long long>(position_) + offset;
    const long long upper = std::max(usableSize_, getLength());
    next = std::clamp(next, -1LL, upper);
    position_ = static_cast<int>(next);
}

void TextBuffer::rewindToLineStart() {
    // Step back two characters and read one, until that one is a line feed: the character just
    // before the position (the last one read) is never examined.
    for (;;) {
        // With ab LF cd LF and position 6, the steps look at d, c and the first LF, and stop at 3.
        position_ -= 2;
        if (position_ < 0) {
            position_ = 0;
            return;
        }
        const char c = data_[static_cast<std::size_t>(position_)];
        ++position_;
        if (c == '\n') return;
    }
}

void TextBuffer::deleteRestOfLine() {
    // Position -1 counts as 0. A CR before the line feed is removed, the line feed stays and the
    // position does not move.
    const auto start = static_cast<std::size_t>(std::max(position_, 0));
    if (start >= data_.size()) return;
    std::size_t end = start;
    while (end < data_.size() && data_[end] != '\n' && data_[end] != static_cast<char>(0xFF)) ++end;
    data_.erase(start, end - start);
}

}  // namespace zendrik
