// TextBuffer: a whole file or a whole produced text in memory, walked through one position.
//
// A buffer is either reading (characters and lines are read, nothing is written) or writing
// (characters are appended, the text can be saved). Buffers grow as text is appended, so a large
// route is never cut; the initial usable size only sets the first reservation and the bound that
// setPosition clamps to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zendrik {

// Returned by readChar at the end of the text; a byte 0xFF inside a text reads the same.
inline constexpr int EndOfText = -1;
// Initial usable size of every buffer that receives a whole route, listing or produced text.
inline constexpr int StandardCapacity = 1048576;

enum class SeekOrigin { Start = 0, Current = 1 };

class TextBuffer {
  public:
    // An empty buffer in writing mode with the given initial usable size.
    explicit TextBuffer(int usableSize = StandardCapacity);

    // A buffer in reading mode holding a file's whole content up to its first zero byte; the
    // initial usable size is the size of the whole content.
    static TextBuffer fromFileContent(std::string content);
    // An invalid, empty buffer in reading mode: what a file that cannot be read gives.
    static TextBuffer unreadable();
    // A buffer in reading mode holding the given text up to its first zero byte.
    static TextBuffer fromText(std::string_view text);
    // The same, taking over the string's storage instead of copying it.
    static TextBuffer fromOwnedText(std::string text);

    bool isValid() const { return valid_; }
    int getLength() const { return static_cast<int>(data_.size()); }
    int getPosition() const { return position_; }
    bool isReading() const { return reading_; }
    void setReading(bool reading) { reading_ = reading; }

    // The whole text; stays valid until the buffer changes.
    std::string_view text() const { return data_; }
    const char* data() const { return data_.c_str(); }
    // Moves the text out, leaving the buffer empty.
    std::string takeText();

    // Reading. The position -1 stands before the text and reads as one character 0.
    int readChar() {
        if (!reading_) return 0;
        if (position_ < 0) {
            position_ = 0;
            return 0;
        }
        if (position_ >= static_cast<int>(data_.size())) return EndOfText;
        return static_cast<signed char>(data_[static_cast<std::size_t>(position_++)]);
    }
    // One line into dest: at most maxSize - 2 characters; with keepLineEnd the CR and LF stay in
    // the line and the LF ends it, otherwise the first CR or LF ends it and is dropped.
    bool readLine(std::string& dest, int maxSize, bool keepLineEnd);
    // Moves past the first occurrence of a lower-case word, comparing case-insensitively.
    bool skipPastWord(std::string_view lowerWord);

    // Writing: always at the end of the text. After CR LF, runs of CR, LF and tab are dropped
    // until another character is written, so CR LF texts hold no empty lines.
    void putChar(int c) {
        if (reading_ || position_ < 0) return;
        if ((c == '\r' || c == '\n' || c == '\t') && lastWritten_[0] == '\r' &&
            lastWritten_[1] == '\n')
            return;
        data_.push_back(static_cast<char>(c));
        position_ = static_cast<int>(data_.size());
        lastWritten_[0] = lastWritten_[1];
        lastWritten_[1] = static_cast<unsigned char>(c);
    }
    void putText(std::string_view text);
    // putText for a text that holds no CR LF followed by a CR, LF or tab: within it putChar drops
    // nothing, so it is appended whole unless its first characters meet a CR LF just written.
    void putTextWithoutBreaksAfterLineEnds(std::string_view text);
    // Makes room for a text of the given length without changing what the buffer holds, its
    // usable size or its position: a stage whose output is about as long as its input reserves
    // that once instead of growing (and copying) its output from 1 MiB up.
    void reserveRoom(std::size_t length) { data_.reserve(length); }
    // Takes the memory of storage (not its content) as room for what is written next, when it
    // has more than the buffer; for a buffer nothing has been written to yet.
    void adoptRoom(std::string storage);

    // Moving, in either mode. The position is clamped to -1 .. max(initial usable size, length).
    void setPosition(int offset, SeekOrigin origin);
    // Puts the position at the start of the line that readLine has just returned.
    void rewindToLineStart();
    // Removes the characters from the position up to the next line feed (or the end, or a 0xFF).
    void deleteRestOfLine();
    // Overwrites one character of the text in place (used to blank listing lines).
    void setCharAt(int index, char c) { data_[static_cast<std::size_t>(index)] = c; }

  private:
    std::string data_;
    int usableSize_ = 0;
    int position_ = 0;
    bool reading_ = false;
    bool valid_ = true;
    // The last two characters written, oldest first.
    int lastWritten_[2] = {0, 0};
};

}  // namespace zendrik
