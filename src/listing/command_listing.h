// The command listing (qel.tmp): one line per recognised command, a code byte, length-prefixed
// fields and CR LF. These operations write and read its lines and split argument strings.
#pragma once

#include <string>
#include <string_view>

#include "foundation/text_buffer.h"
#include "foundation/token_stack.h"

namespace zendrik {

class ListingWriter;

// The listing's file name in the working directory.
inline constexpr const char* ListingFileName = "qel.tmp";

// Listing codes besides the pattern indices 0..91.
inline constexpr int AnnotationCode = -2;
inline constexpr int NoSectionCode = -1;
// Annotation kinds (the first field of an annotation line).
inline constexpr int SignalSpacingKind = 0;
inline constexpr int PathSwitchKind = 1;
inline constexpr int StationTimingKind = 3;

// The code byte of a listing code, and back.
constexpr char listingCodeByte(int code) {
    return static_cast<char>((code + 32) & 0xFF);
}
constexpr int listingCode(char codeByte) {
    return static_cast<unsigned char>(codeByte) - 32;
}

// Field lengths up to this take a one-byte prefix; longer ones the three-byte form.
inline constexpr std::size_t ShortFieldMaxLength = 221;
// The largest line a listing reader handles.
inline constexpr int ListingLineMaxSize = 65534;

// Writes a whole line: code byte, the fields of arguments (when not empty), CR LF. Nothing for
// NoMatch.
void writeListingLine(TextBuffer& listing, int code, std::string& arguments);
void writeListingLine(TextBuffer& listing, int code);
// The same lines appended to a listing being built in a string (see listingBuffer); the
// caller's arguments are trimmed as writeListingLine trims them.
void appendListingLine(std::string& listing, int code, std::string& arguments);
void appendListingLine(std::string& listing, int code);
// The same line from arguments that are left as they are.
void appendListingLine(std::string& listing, int code, std::string_view arguments);
// The same lines for the route walk, which builds its listing in a ListingWriter.
void appendListingLine(ListingWriter& listing, int code, std::string_view arguments);
void appendListingLine(ListingWriter& listing, int code);
// Appends bytes as TextBuffer::putChar would write them one by one.
void appendListingBytes(std::string& listing, std::string_view bytes);
// A listing built in a string as a buffer in writing mode, as if it had been written into one.
TextBuffer listingBuffer(const std::string& text);
// The same, taking over the string's storage where it can.
TextBuffer listingBuffer(std::string&& text);
// Trims arguments in place, cuts it at every ";" and "," and writes each trimmed piece with its
// length prefix.
void writeListingFields(TextBuffer& listing, std::string& arguments);
// Writes one field with its length prefix.
void writeListingField(TextBuffer& listing, std::string_view field);
// Writes bytes as they are, one character at a time (cheaper than putText for the short pieces
// of a listing).
inline void writeListingBytes(TextBuffer& listing, std::string_view bytes) {
    for (const char c : bytes) listing.putChar(static_cast<unsigned char>(c));
}
// Cuts an argument string at ";", "," and its end and pushes the untrimmed pieces, first on top;
// a piece is split after 254 characters, the 255th being dropped.
void splitArguments(std::string_view arguments, TokenStack& stack);

// The pieces splitArguments cuts, first to last, as views into the argument string.
class ArgumentPieceCursor {
  public:
    explicit ArgumentPieceCursor(std::string_view arguments) : rest_(arguments) {}
    // The next piece, or false after the last.
    bool next(std::string_view& piece);

  private:
    std::string_view rest_;
    bool done_ = false;
};

// Pushes every field of a listing line, first on top.
void readListingFields(std::string_view line, TokenStack& stack);
// Field n of a listing line, counted from 1; empty when the line has fewer fields.
std::string listingField(std::string_view line, int n);
// The same field as a view into the line.
std::string_view listingFieldView(std::string_view line, int n);
// Field n scanned as a decimal number; 0 when empty, missing or not a number.
double listingFieldAsFloat(std::string_view line, int n);

// Walks the fields of a listing line without copying them.
class ListingFieldCursor {
  public:
    explicit ListingFieldCursor(std::string_view line) : line_(line), at_(line.empty() ? 0 : 1) {}
    // The next field, or false at the end of the line.
    bool next(std::string_view& field);

  private:
    std::string_view line_;
    std::size_t at_;
};

}  // namespace zendrik
