/*
 * Turns commands into the lines of a compact listing and reads their fields back. A line is a code
 * byte, then the fields, then CR LF; the writing functions cut the arguments at commas and
 * semicolons and store each trimmed field behind its length, so a reader steps from prefix to
 * prefix without looking for separators. ListingFieldCursor does that stepping for the functions
 * that fill a stack or fetch one field. splitArguments works without the listing and puts the
 * pieces of raw argument text straight on a stack.
 */
#include "reader/command_listing.h"

#include <vector>

#include "foundation/token_stack.h"
#include "reader/pattern_matcher.h"

namespace zendrik {

namespace {

constexpr bool isFieldTrim(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0' ||
           c == static_cast<char>(0xFF);
}

std::string_view trimField(std::string_view text) {
    while (!text.empty() && isFieldTrim(text.front())) text.remove_prefix(1);
    while (!text.empty() && isFieldTrim(text.back())) text.remove_suffix(1);
    return text;
}

constexpr bool isSeparator(char c) {
    return c == ';' || c == ',';
}

// The longest piece splitArguments pushes before starting a new token.
constexpr std::size_t SplitPieceLength = 254;

}  // namespace

void writeListingField(TextBuffer& listing, std::string_view field) {
    const std::size_t length = field.size();
    if (length <= ShortFieldMaxLength) {
        listing.putChar(static_cast<int>(length + 32));
    } else {
        // A long field is marked by 31, then its length follows as two digits in base 222, each
        // raised by 32: 500 characters are 2 and 56, written as 34 and 88.
        listing.putChar(31);
        listing.putChar(static_cast<int>((length / 222 + 32) & 0xFF));
        listing.putChar(static_cast<int>(length % 222 + 32));
    }
    listing.putText(field);
}

void writeListingFields(TextBuffer& listing, std::string& arguments) {
    // Trimmed in place: the caller sees the trimmed string, and nothing is allocated.
    const std::string_view kept = trimField(arguments);
    // Taken before the erase, which shifts the text that kept points into.
    const std::size_t offset = static_cast<std::size_t>(kept.data() - arguments.data());
    const std::size_t keptLength = kept.size();
    arguments.erase(0, offset);
    arguments.resize(keptLength);
    std::string_view rest = arguments;
    for (;;) {
        std::size_t cut = 0;
        while (cut < rest.size() && !isSeparator(rest[cut])) ++cut;
        writeListingField(listing, trimField(rest.substr(0, cut)));
        // Tested after the write, so a trailing separator yields a last empty field: "a," gives
        // two fields.
        if (cut == rest.size()) break;
        rest.remove_prefix(cut + 1);
    }
}

void writeListingLine(TextBuffer& listing, int code, std::string& arguments) {
    if (code == NoMatch) return;
    listing.putChar(static_cast<unsigned char>(listingCodeByte(code)));
    // Without this test a command with no arguments would get one empty field, since the splitting
    // loop writes at least one.
    if (!arguments.empty()) writeListingFields(listing, arguments);
    listing.putChar('\r');
    listing.putChar('\n');
}

void writeListingLine(TextBuffer& listing, int code) {
    std::string none;
    writeListingLine(listing, code, none);
}

void splitArguments(std::string_view arguments, TokenStack& stack) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The index runs one past the end so that the last piece is closed too; empty text gives one
    // empty piece.
    for (std::size_t i = 0; i <= arguments.size(); ++i) {
        if (i == arguments.size() || isSeparator(arguments[i])) {
            pieces.push_back(arguments.substr(start, i - start));
            start = i + 1;
        } else if (i - start == SplitPieceLength) {
            // The character that would have been the 255th is dropped; the rest starts anew.
            pieces.push_back(arguments.substr(start, i - start));
            start = i + 1;
        }
    }
    // Pushed last to first, which leaves the first piece on top.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) stack.pushText(*it);
}

bool ListingFieldCursor::next(std::string_view& field) {
    if (at_ >= line_.size()) return false;
    const unsigned char prefix = static_cast<unsigned char>(line_[at_]);
    // Written prefixes start at 31, so one of these bytes in a prefix's place ends the fields.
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
        // A byte below 32 is no digit of a length and could make the result negative, so the field
        // is read as empty.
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

std::string listingField(std::string_view line, int n) {
    ListingFieldCursor cursor(line);
    std::string_view field;
    // Fields count from 1; a number below that or past the last field gives empty text, just as an
    // empty field does.
    for (int i = 1; cursor.next(field); ++i)
        if (i == n) return std::string(field);
    return {};
}

double listingFieldAsFloat(std::string_view line, int n) {
    return textToDouble(listingField(line, n));
}

}  // namespace zendrik
