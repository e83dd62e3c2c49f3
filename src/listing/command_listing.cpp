#include "listing/command_listing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/token_stack.h"
#include "listing/listing_writer.h"
#include "model/command_codes.h"

namespace zendrik {

namespace {

// The bytes trimmed off fields: blanks, line ends, NUL and 0xFF.
constexpr std::array<bool, 256> FieldTrimBytes = [] {
    std::array<bool, 256> trim{};
    for (const unsigned char c : {' ', '\t', '\r', '\n', '\0', '\xFF'}) trim[c] = true;
    return trim;
}();

constexpr bool isFieldTrim(char c) {
    return FieldTrimBytes[static_cast<unsigned char>(c)];
}

std::string_view trimField(std::string_view text) {
    while (!text.empty() && isFieldTrim(text.front())) text.remove_prefix(1);
    while (!text.empty() && isFieldTrim(text.back())) text.remove_suffix(1);
    return text;
}

constexpr bool isSeparator(char c) {
    return c == ';' || c == ',';
}

// From this length on the first length byte of a long field wraps round and could be a line-end
// byte.
constexpr std::size_t WrappingFieldLength = (256 - 32) * 222;

// The longest piece splitArguments pushes before starting a new token.
constexpr std::size_t SplitPieceLength = 254;

}  // namespace

namespace {

// Where listing lines go: a TextBuffer through putChar, or a string by appendListingBytes.
struct BufferSink {
    TextBuffer& buffer;
    void put(char c) { buffer.putChar(static_cast<unsigned char>(c)); }
    void put(std::string_view bytes) { writeListingBytes(buffer, bytes); }
};

struct StringSink {
    std::string& text;
    void put(char c) {
        if (c == '\r' || c == '\n' || c == '\t')
            appendListingBytes(text, std::string_view(&c, 1));
        else
            text.push_back(c);
    }
    void put(std::string_view bytes) {
        // Field texts hold no line ends; only a CR could start one.
        const bool plain = !bytes.empty() && bytes.front() != '\n' && bytes.front() != '\t' &&
                           std::memchr(bytes.data(), '\r', bytes.size()) == nullptr;
        if (plain && !(text.size() >= 2 && text[text.size() - 2] == '\r' && text.back() == '\n'))
            text.append(bytes);
        else
            appendListingBytes(text, bytes);
    }
};

template <class Sink>
void putField(Sink& sink, std::string_view field) {
    const std::size_t length = field.size();
    if (length <= ShortFieldMaxLength) {
        sink.put(static_cast<char>(length + 32));
    } else {
        sink.put(static_cast<char>(31));
        sink.put(static_cast<char>((length / 222 + 32) & 0xFF));
        sink.put(static_cast<char>(length % 222 + 32));
    }
    sink.put(field);
}

template <class Sink>
void putFields(Sink& sink, std::string& arguments) {
    // Trimmed in place: the caller sees the trimmed string, and nothing is allocated.
    const std::string_view kept = trimField(arguments);
    const std::size_t offset = static_cast<std::size_t>(kept.data() - arguments.data());
    const std::size_t keptLength = kept.size();
    arguments.erase(0, offset);
    arguments.resize(keptLength);
    std::string_view rest = arguments;
    for (;;) {
        std::size_t cut = 0;
        while (cut < rest.size() && !isSeparator(rest[cut])) ++cut;
        putField(sink, trimField(rest.substr(0, cut)));
        if (cut == rest.size()) break;
        rest.remove_prefix(cut + 1);
    }
}

template <class Sink>
void putLine(Sink& sink, int code, std::string& arguments) {
    if (code == NoMatch) return;
    char start[1] = {listingCodeByte(code)};
    sink.put(std::string_view(start, 1));
    if (!arguments.empty()) putFields(sink, arguments);
    sink.put(std::string_view("\r\n"));
}

constexpr bool isDroppedAfterLineEnd(char c) {
    return c == '\r' || c == '\n' || c == '\t';
}

bool endsWithLineEnd(const std::string& text) {
    const std::size_t n = text.size();
    return n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n';
}

// The bytes at which the direct line writer stops copying a field: the separators and CR
// (which sends the line the byte-by-byte way).
constexpr std::array<bool, 256> FieldStopBytes = [] {
    std::array<bool, 256> stop{};
    for (const unsigned char c : {';', ',', '\r'}) stop[c] = true;
    return stop;
}();

constexpr bool isFieldStop(char c) {
    return FieldStopBytes[static_cast<unsigned char>(c)];
}

// At least the most bytes a line can take: the code byte, CR LF, and per field its bytes and a
// one-byte length, two more for a field longer than ShortFieldMaxLength. Fields and the
// separators between them together hold at most length + 1 bytes besides their lengths, and
// length / 64 is at least twice the number of long fields (a shift, where dividing by their
// length would cost a multiplication).
constexpr std::size_t lineSizeBound(std::size_t argumentsLength) {
    return 1 + (argumentsLength + 1) + argumentsLength / 64 + 2;
}

constexpr bool longFieldRoomFitsUpTo(std::size_t argumentsLength) {
    for (std::size_t n = 0; n <= argumentsLength; ++n)
        if (2 * (n / (ShortFieldMaxLength + 1)) > n / 64) return false;
    return true;
}
// Longer arguments take the byte-by-byte way.
static_assert(longFieldRoomFitsUpTo(WrappingFieldLength));

// The most common line: arguments without a CR whose fields are all short and neither start
// nor end with a byte to trim (which holds for most commands as the matcher captures them).
// Such a line is the code byte and the arguments with a length byte in front of each field,
// the separators' places taken by the length bytes of the fields after them: the arguments are
// copied in one piece, and a walk over the copy puts in the length bytes. `line` has room for
// the arguments and four bytes more. Returns one past the line's end, or nullptr for any other
// arguments.
char* writeLineOfCleanFields(char* const line, char codeByte, std::string_view arguments) {
    const std::size_t size = arguments.size();
    // The code byte, the first length byte, the arguments and CR LF (the CR first written as the
    // walk's end mark).
    line[0] = codeByte;
    std::memcpy(line + 2, arguments.data(), size);
    char* const end = line + 2 + size;
    *end = '\r';
    char* prefix = line + 1;
    for (char* at = prefix + 1;; ++at) {
        while (!isFieldStop(*at)) ++at;
        const auto length = static_cast<std::size_t>(at - (prefix + 1));
        if ((at != end && *at == '\r') || length > ShortFieldMaxLength ||
            (length != 0 && (isFieldTrim(prefix[1]) || isFieldTrim(at[-1]))))
            return nullptr;
        *prefix = static_cast<char>(length + 32);
        if (at == end) break;
        prefix = at;
    }
    end[1] = '\n';
    return end + 2;
}

// Writes the line for arguments that hold no CR, where no line end can form inside the line:
// the code byte and the length bytes are no line-end bytes, and trimmed fields neither start
// nor end with one. `line` has room for lineSizeBound of the arguments' length. Returns one
// past the line's end, or nullptr when the trimmed arguments hold a CR.
char* writePlainLine(char* const line, char codeByte, std::string_view arguments) {
    char* out = line;
    *out++ = codeByte;
    // Only empty arguments give no field: blanks alone give one empty field.
    if (!arguments.empty()) {
        // Most argument strings have nothing to trim at either end.
        if (isFieldTrim(arguments.front()) || isFieldTrim(arguments.back()))
            arguments = trimField(arguments);
        const char* at = arguments.data();
        const char* const end = at + arguments.size();
        for (;;) {
            // Leading blanks of a field are dropped (the field is copied from its first other
            // byte); trailing ones are taken back once the field is copied.
            while (at != end && isFieldTrim(*at)) {
                if (*at == '\r') return nullptr;
                ++at;
            }
            char* const prefix = out++;
            char* const fieldStart = out;
            while (at != end && !isFieldStop(*at)) *out++ = *at++;
            if (at != end && *at == '\r') return nullptr;
            while (out != fieldStart && isFieldTrim(out[-1])) --out;
            const auto length = static_cast<std::size_t>(out - fieldStart);
            if (length <= ShortFieldMaxLength) {
                *prefix = static_cast<char>(length + 32);
            } else {
                // Rare: the field moves two bytes on to make room for the long length form.
                std::memmove(fieldStart + 2, fieldStart, length);
                prefix[0] = static_cast<char>(31);
                prefix[1] = static_cast<char>((length / 222 + 32) & 0xFF);
                prefix[2] = static_cast<char>(length % 222 + 32);
                out += 2;
            }
            if (at == end) break;
            ++at;  // the separator
        }
    }
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Whether a line must be written byte by byte: a code byte that a line end before it would
// drop, or a field long enough that its length bytes could be line-end bytes.
bool needsByteByByte(char codeByte, std::string_view arguments) {
    return isDroppedAfterLineEnd(codeByte) || arguments.size() >= WrappingFieldLength;
}

// The line written straight into room for lineSizeBound of the arguments' length: one past its
// end, or nullptr where it must be written byte by byte.
char* writeDirectLine(char* line, char codeByte, std::string_view arguments) {
    if (!arguments.empty())
        if (char* const end = writeLineOfCleanFields(line, codeByte, arguments)) return end;
    return writePlainLine(line, codeByte, arguments);
}

// The byte-by-byte way, from a copy of the arguments (which putLine trims, and from which
// blanks alone still give one empty field).
void appendLineByteByByte(std::string& listing, int code, std::string_view arguments) {
    std::string copy(arguments);
    StringSink sink{listing};
    putLine(sink, code, copy);
}

}  // namespace

void writeListingField(TextBuffer& listing, std::string_view field) {
    BufferSink sink{listing};
    putField(sink, field);
}

void writeListingFields(TextBuffer& listing, std::string& arguments) {
    BufferSink sink{listing};
    putFields(sink, arguments);
}

void writeListingLine(TextBuffer& listing, int code, std::string& arguments) {
    BufferSink sink{listing};
    putLine(sink, code, arguments);
}

void writeListingLine(TextBuffer& listing, int code) {
    std::string none;
    writeListingLine(listing, code, none);
}

void appendListingLine(std::string& listing, int code, std::string_view arguments) {
    if (code == NoMatch) return;
    const char codeByte = listingCodeByte(code);
    if (!needsByteByByte(codeByte, arguments)) {
        const std::size_t lineStart = listing.size();
        listing.resize(lineStart + lineSizeBound(arguments.size()));
        char* const end = writeDirectLine(listing.data() + lineStart, codeByte, arguments);
        listing.resize(end != nullptr ? static_cast<std::size_t>(end - listing.data()) : lineStart);
        if (end != nullptr) return;
    }
    appendLineByteByByte(listing, code, arguments);
}

namespace {

// Kept out of line, so that the direct way, which nearly every line takes, saves and restores
// no more than it uses.
[[gnu::noinline]] void appendLineThroughText(ListingWriter& listing, int code,
                                             std::string_view arguments) {
    listing.appendThrough(
        [code, arguments](std::string& text) { appendLineByteByByte(text, code, arguments); });
}

}  // namespace

void appendListingLine(ListingWriter& listing, int code, std::string_view arguments) {
    if (code == NoMatch) return;
    const char codeByte = listingCodeByte(code);
    if (!needsByteByByte(codeByte, arguments)) {
        char* const line = listing.room(lineSizeBound(arguments.size()));
        if (char* const end = writeDirectLine(line, codeByte, arguments)) {
            listing.advanceTo(end);
            return;
        }
    }
    appendLineThroughText(listing, code, arguments);
}

void appendListingLine(ListingWriter& listing, int code) {
    appendListingLine(listing, code, std::string_view{});
}

void appendListingLine(std::string& listing, int code, std::string& arguments) {
    if (code == NoMatch) return;
    appendListingLine(listing, code, std::string_view(arguments));
    // As putFields leaves them: trimmed, once the line is written from them.
    if (!arguments.empty() && (isFieldTrim(arguments.front()) || isFieldTrim(arguments.back()))) {
        const std::string_view kept = trimField(arguments);
        const std::size_t offset = static_cast<std::size_t>(kept.data() - arguments.data());
        const std::size_t keptLength = kept.size();
        arguments.erase(0, offset);
        arguments.resize(keptLength);
    }
}

void appendListingLine(std::string& listing, int code) {
    appendListingLine(listing, code, std::string_view{});
}

void appendListingBytes(std::string& listing, std::string_view bytes) {
    // TextBuffer::putChar's rule: after CR LF, CR, LF and tab are dropped until another
    // character comes. Between line ends the bytes go in as whole pieces.
    while (!bytes.empty()) {
        if (endsWithLineEnd(listing)) {
            std::size_t dropped = 0;
            while (dropped < bytes.size() && isDroppedAfterLineEnd(bytes[dropped])) ++dropped;
            bytes.remove_prefix(dropped);
            if (bytes.empty()) return;
        }
        std::size_t take = 0;
        if (!listing.empty() && listing.back() == '\r' && bytes.front() == '\n') {
            take = 1;
        } else {
            const std::size_t lineEnd = bytes.find("\r\n");
            take = lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 2;
        }
        listing.append(bytes.data(), take);
        bytes.remove_prefix(take);
    }
}

TextBuffer listingBuffer(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        // A buffer made from text ends at a zero byte; this one is written out in full.
        TextBuffer buffer(static_cast<int>(text.size()));
        writeListingBytes(buffer, text);
        return buffer;
    }
    TextBuffer buffer = TextBuffer::fromText(text);
    buffer.setReading(false);
    buffer.setPosition(buffer.getLength(), SeekOrigin::Start);
    return buffer;
}

TextBuffer listingBuffer(std::string&& text) {
    if (text.find('\0') != std::string::npos)
        return listingBuffer(static_cast<const std::string&>(text));
    // As the copying form does, in writing mode at the end of the text.
    TextBuffer buffer = TextBuffer::fromOwnedText(std::move(text));
    buffer.setReading(false);
    buffer.setPosition(buffer.getLength(), SeekOrigin::Start);
    return buffer;
}

bool ArgumentPieceCursor::next(std::string_view& piece) {
    if (done_) return false;
    for (std::size_t i = 0;; ++i) {
        if (i == rest_.size()) {
            piece = rest_;
            done_ = true;
            return true;
        }
        // A separator ends a piece; so does a piece's full length, whose next character (the
        // one that would have been the 255th) is dropped as a separator is.
        if (isSeparator(rest_[i]) || i == SplitPieceLength) {
            piece = rest_.substr(0, i);
            rest_.remove_prefix(i + 1);
            return true;
        }
    }
}

void splitArguments(std::string_view arguments, TokenStack& stack) {
    std::vector<std::string_view> pieces;
    ArgumentPieceCursor cursor(arguments);
    std::string_view piece;
    while (cursor.next(piece)) pieces.push_back(piece);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) stack.pushText(*it);
}

bool ListingFieldCursor::next(std::string_view& field) {
    if (at_ >= line_.size()) return false;
    const unsigned char prefix = static_cast<unsigned char>(line_[at_]);
    if (prefix == 0 || prefix == '\r' || prefix == '\n') return false;
    std::size_t length = 0;
    if (prefix == 31) {
        if (at_ + 2 >= line_.size()) {
            at_ = line_.size();
            field = {};
            return true;
        }
        length = static_cast<std::size_t>((static_cast<unsigned char>(line_[at_ + 1]) - 32) * 222 +
                                          (static_cast<unsigned char>(line_[at_ + 2]) - 32));
        if (static_cast<int>(static_cast<unsigned char>(line_[at_ + 1])) < 32 ||
            static_cast<int>(static_cast<unsigned char>(line_[at_ + 2])) < 32)
            length = 0;
        at_ += 3;
    } else {
        length = prefix >= 32 ? prefix - 32u : 0u;
        at_ += 1;
    }
    // A stated length that runs past the line is cut at the line's last byte.
    std::size_t end = line_.size();
    if (end > at_ && line_[end - 1] == '\n') --end;
    if (end > at_ && line_[end - 1] == '\r') --end;
    const std::size_t available = at_ <= end ? end - at_ : 0;
    if (length > available) length = available;
    field = line_.substr(at_, length);
    at_ += length;
    return true;
}

void readListingFields(std::string_view line, TokenStack& stack) {
    std::vector<std::string_view> fields;
    ListingFieldCursor cursor(line);
    std::string_view field;
    while (cursor.next(field)) fields.push_back(field);
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) stack.pushText(*it);
}

std::string_view listingFieldView(std::string_view line, int n) {
    ListingFieldCursor cursor(line);
    std::string_view field;
    for (int i = 1; cursor.next(field); ++i)
        if (i == n) return field;
    return {};
}

std::string listingField(std::string_view line, int n) {
    return std::string(listingFieldView(line, n));
}

double listingFieldAsFloat(std::string_view line, int n) {
    return textToDouble(listingFieldView(line, n));
}

}  // namespace zendrik
