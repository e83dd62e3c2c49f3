// FieldStack: the stack on which the randomizer hands a line's values to its handlers and its
// writer. It keeps TokenStack's rules exactly (a text holds at most TokenMaxLength characters;
// popInt and popFloat read the text as TokenStack does and take the default for a missing or
// empty one) but copies nothing it does not have to: the fields of a listing line stay views into
// the listing (cut from it only as they are popped, and what no handler popped is written as one
// run of the line's bytes), the numbers that handlers push stay numbers until their text is written
// (mostly straight into the route text), and only the texts that handlers push are stored, in one
// reused store.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/token_stack.h"
#include "listing/short_text.h"

namespace zendrik {

// A field's one-byte length is the byte minus this; a smaller byte is no such length.
inline constexpr unsigned FirstFieldLengthByte = 32;

// Where a listing line's fields end: before its CR LF (a lone first byte stays).
inline std::size_t listingContentEnd(std::string_view line) {
    std::size_t end = line.size();
    if (end > 1 && line[end - 1] == '\n') --end;
    if (end > 1 && line[end - 1] == '\r') --end;
    return end;
}

// The fields of a listing line in their order, as loadFields cuts them: a one-byte length (the
// byte minus 32) or 31 and two bytes (base 222), up to the line end or a zero, CR or LF where a
// length belongs; a stated length is cut at the line's last byte before its CR LF, and a text at
// TokenMaxLength characters. The line has to outlive the fields.
class ListingFields {
  public:
    // The most bytes a line's CR LF takes from its fields.
    static constexpr std::size_t LineEndSize = 2;

    explicit ListingFields(std::string_view line) : line_(line), at_(line.empty() ? 0 : 1) {}
    // The fields of the line from the one whose length byte is at `at` (the line's size: none),
    // for a reader that cut the fields before it itself.
    ListingFields(std::string_view line, std::size_t at) : line_(line), at_(at) {}

    // Whether a byte where a length belongs ends the line's fields: its CR LF, or a zero.
    static constexpr bool endsFields(unsigned char byte) {
        return byte == 0 || byte == '\r' || byte == '\n';
    }
    // Whether the line's fields are one field of a one-byte length with the line's end after it,
    // the usual position line: then the field, as next() cuts it before it finds no more, is put
    // in `field`.
    static bool isSingleField(std::string_view line, std::string_view& field) {
        const std::size_t size = line.size();
        if (size <= 1) return false;
        const auto prefix = static_cast<unsigned char>(line[1]);
        const std::size_t fieldEnd = 2 + (prefix - FirstFieldLengthByte);
        if (prefix < FirstFieldLengthByte || fieldEnd + LineEndSize > size ||
            !endsFields(static_cast<unsigned char>(line[fieldEnd])))
            return false;
        field = std::string_view(line.data() + 2, fieldEnd - 2);
        return true;
    }

    // The bytes of the line not cut yet: no fewer than the fields left joined by ";" (a field
    // is never longer than its bytes, and takes a length byte or three before it).
    std::size_t bytesLeft() const { return line_.size() - at_; }

    // The next field, or false when the line has no more (and from then on).
    bool next(std::string_view& field) {
        const std::size_t size = line_.size();
        if (at_ >= size) return false;
        const auto prefix = static_cast<unsigned char>(line_[at_]);
        // The usual field first: a one-byte length whose bytes the line holds whole (such a
        // length is below TokenMaxLength) and end before the line's last two bytes, which are
        // the most that its CR LF takes from its fields.
        const std::size_t fieldEnd = at_ + 1 + (prefix - FirstFieldLengthByte);
        if (prefix >= FirstFieldLengthByte && fieldEnd + LineEndSize <= size) {
            field = std::string_view(line_.data() + at_ + 1, fieldEnd - at_ - 1);
            at_ = fieldEnd;
            return true;
        }
        // The usual end: the line's CR LF (or a zero) where a length belongs.
        if (endsFields(prefix)) {
            at_ = size;
            return false;
        }
        return nextUnusual(field);
    }

    // Writes ";" and the text of each field left from `to` (room for bytesLeft() bytes), cutting
    // them all, and returns the end; sets lowBytes when a text holds a byte below
    // LineEndOrTabBound. Fields of one-byte lengths up to the line's end go as one run of the
    // line's bytes with each length byte made the ";" (a length byte is never such a byte).
    [[gnu::always_inline]] char* writeRest(char* to, bool& lowBytes) {
        // Mostly nothing is left: the line's end, or a zero, where the next length belongs.
        const std::size_t size = line_.size();
        if (at_ >= size || endsFields(static_cast<unsigned char>(line_[at_]))) {
            at_ = size;
            return to;
        }
        const std::size_t from = at_;
        const std::size_t end = listingContentEnd(line_);
        if (from >= end) return writeRestByField(to, lowBytes);
        bool copiedLowBytes = false;
        char* const runEnd =
            copyShortText(to, std::string_view(line_.data() + from, end - from), copiedLowBytes);
        std::size_t at = from;
        while (at < end) {
            const auto prefix = static_cast<unsigned char>(line_[at]);
            if (prefix < FirstFieldLengthByte) return writeRestByField(to, lowBytes);
            to[at - from] = ';';
            at += 1 + (prefix - FirstFieldLengthByte);
        }
        if (at > end) return writeRestByField(to, lowBytes);
        lowBytes = lowBytes || copiedLowBytes;
        at_ = line_.size();
        return runEnd;
    }

  private:
    // writeRest field by field, for fields of any other form.
    char* writeRestByField(char* to, bool& lowBytes);

    // A field longer than a one-byte length can say: this byte, then two base-222 digits.
    static constexpr unsigned char LongFieldPrefix = 31;
    static constexpr unsigned LongFieldBase = 222;
    // next() for every other field: a long length, a cut, or a field that ends near the line's
    // end.
    bool nextUnusual(std::string_view& field);

    std::string_view line_;
    std::size_t at_;
};

// The general readings of a non-empty field, for fieldInt and fieldFloat.
int nonEmptyFieldInt(std::string_view text);
float nonEmptyFieldFloat(std::string_view text);

// The digit of a field that is one digit, the most frequent field of all (rails, flags, small
// offsets), or -1 for any other field. Such a field reads, and prints back, as that digit.
inline int singleDigitField(std::string_view text) {
    if (text.size() != 1) return -1;
    const int digit = static_cast<unsigned char>(text[0]) - '0';
    return digit >= 0 && digit <= 9 ? digit : -1;
}

// A field read as popInt reads it: the default for an empty text.
inline int fieldInt(std::string_view text, int defaultValue) {
    if (const int digit = singleDigitField(text); digit >= 0) return digit;
    return text.empty() ? defaultValue : nonEmptyFieldInt(text);
}
// A field read as popFloat reads it: the default for an empty text.
inline float fieldFloat(std::string_view text, float defaultValue) {
    if (const int digit = singleDigitField(text); digit >= 0) return static_cast<float>(digit);
    return text.empty() ? defaultValue : nonEmptyFieldFloat(text);
}
// Whether the text is what "%d" prints for the value.
bool isDecimalText(std::string_view text, int value);
// A field read as fieldInt reads it, and whether "%d" prints the value as that very text (so
// that a field written back unchanged can be written as read).
struct IntField {
    int value;
    bool printedAsRead;
};
// The most digits readDigitWord reads.
inline constexpr std::size_t WordDigits = 8;

// Reads a text of one to eight digits and nothing else, all of them at once: the digits go to
// the top of a word below "0" bytes, each byte is checked to be a digit, and the digits are
// combined pairwise (two, then four, then eight at a time).
inline bool readDigitWord(std::string_view text, std::uint32_t& value) {
    const std::size_t count = text.size();
    if (count == 0 || count > WordDigits) return false;
    constexpr std::uint64_t Zeros = 0x3030303030303030ULL;
    const std::size_t padding = 8 * (WordDigits - count);
    // The "0" bytes below the digits (none for eight digits: a shift by 64 made in two steps).
    const std::uint64_t word =
        (loadShortText(text.data(), count) << padding) | (Zeros >> 1 >> (63 - padding));
    constexpr std::uint64_t HighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
    // A byte is a digit when its high half is 3 and adding 6 leaves it 3.
    if (((word & HighNibbles) | (((word + 0x0606060606060606ULL) & HighNibbles) >> 4)) !=
        0x3333333333333333ULL)
        return false;
    std::uint64_t digits = word & 0x0F0F0F0F0F0F0F0FULL;
    digits = (digits * 2561) >> 8;                                // pairs: 10 * first + second
    digits = ((digits & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;  // fours: 100 * pair + pair
    value =
        static_cast<std::uint32_t>(((digits & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32);
    return true;
}

// The field of a text that readDigitWord read: "%d" prints it back unless the first of several
// digits is a zero.
inline IntField digitWordField(std::string_view text, std::uint32_t digits) {
    return {static_cast<int>(digits), text[0] != '0' || text.size() == 1};
}

// readIntField for every text; a field of digits alone (a position, the usual longer field) is
// read inline.
IntField readLongerIntField(std::string_view text, int defaultValue);
inline IntField readIntField(std::string_view text, int defaultValue) {
    if (const int digit = singleDigitField(text); digit >= 0) return {digit, true};
    if (std::uint32_t digits = 0; readDigitWord(text, digits)) return digitWordField(text, digits);
    return readLongerIntField(text, defaultValue);
}

// The most characters "%d" prints for an int ("-2147483648").
inline constexpr std::size_t DecimalTextMaxLength = 11;
// The most characters "%f" prints for a float: a sign, 39 integer digits, a point, six decimals.
inline constexpr std::size_t FixedSixTextMaxLength = 47;

// writeDecimal for every value; a one-digit value is written inline.
char* writeLongerDecimal(char* at, int value);
// Writes the integer as "%d" prints it from `at`, which has room for DecimalTextMaxLength
// characters, and returns the end of what was written.
inline char* writeDecimal(char* at, int value) {
    if (static_cast<unsigned>(value) < 10) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    return writeLongerDecimal(at, value);
}
// Writes the value as "%f" prints it from `at`, which has room for FixedSixTextMaxLength
// characters, and returns the end of what was written.
char* writeFixedSix(char* at, float value);

class FieldStack {
  public:
    // Replaces the stack's contents with every field of a listing line, first field on top. The
    // line has to outlive the values.
    void loadFields(std::string_view line);

    // Pushes a copy of the text (cut to TokenMaxLength characters).
    void pushText(std::string_view text);
    // Pushes the integer as "%d" prints it. The number is kept and printed only where its text
    // is needed, which is mostly straight into the route text.
    void pushDecimal(int value) { pushCell(numberCell(CellKind::Decimal, value)); }
    void pushInt(int value) { pushDecimal(value); }
    // Pushes the value as "%f" prints it; kept as the number, like pushDecimal's.
    void pushFloat(float value) { pushCell(numberCell(CellKind::FixedSix, value)); }

    // The top text, popped; empty on an empty stack. The view stays valid until the next push,
    // popView, top or clear.
    std::string_view popView() {
        if (size_ == 0) return tailCount_ == 0 ? std::string_view() : cutTailField();
        const std::string_view text = storedView(cells_[size_ - 1]);
        --size_;
        return text;
    }
    void popText(std::string& out) { out.assign(popView()); }
    std::string popText() { return std::string(popView()); }
    // The top read as fieldInt and fieldFloat read a field, popped; the default on an empty
    // stack. A line's field, the usual top, is read inline.
    int popInt(int defaultValue) {
        if (size_ == 0)
            return tailCount_ == 0 ? defaultValue : fieldInt(cutTailField(), defaultValue);
        const Cell& cell = cells_[--size_];
        // The "%d" text of a number reads back as that number.
        if (cell.kind == CellKind::Decimal) return std::bit_cast<int>(cell.word);
        if (cell.kind == CellKind::External)
            return fieldInt(std::string_view(cell.external, cell.size), defaultValue);
        return poppedInt(cell, defaultValue);
    }
    // Pops the top, which the caller has read already as `value`, and returns that value.
    template <typename Value>
    Value popAs(Value value) {
        if (size_ > 0)
            --size_;
        else if (tailCount_ > 0)
            (void)cutTailField();
        return value;
    }
    float popFloat(float defaultValue) {
        if (size_ == 0)
            return tailCount_ == 0 ? defaultValue : fieldFloat(cutTailField(), defaultValue);
        const Cell& cell = cells_[--size_];
        if (cell.kind == CellKind::External)
            return fieldFloat(std::string_view(cell.external, cell.size), defaultValue);
        return poppedFloat(cell, defaultValue);
    }
    // Writes the top text from `at`, which has room for writtenSizeBound() characters, pops it
    // and returns the end of what was written; writes nothing on an empty stack. Sets lowBytes
    // when the text holds a byte below LineEndOrTabBound (which a pushed number's text, a sign,
    // digits and a point, never does).
    [[gnu::always_inline]] char* popInto(char* at, bool& lowBytes) {
        if (size_ == 0) return tailCount_ == 0 ? at : copyShortText(at, cutTailField(), lowBytes);
        return writeCell(at, cells_[--size_], store_.data(), lowBytes);
    }
    // popInto for every value left, with a ";" between each two, leaving the stack empty. The
    // cells are read from a copy of where they are, which the bytes written cannot change.
    [[gnu::always_inline]] char* popAllInto(char* at, bool& lowBytes) {
        const Cell* const cells = cells_.get();
        const char* const store = store_.data();
        std::size_t left = size_;
        size_ = 0;
        if (left > 0) {
            at = writeCell(at, cells[--left], store, lowBytes);
            while (left > 0) {
                *at++ = ';';
                at = writeCell(at, cells[--left], store, lowBytes);
            }
            if (tailCount_ == 0) return at;
            *at++ = ';';
        }
        return tailCount_ == 0 ? at : writeTail(at, lowBytes);
    }
    // Room enough for every text on the stack written one after another, with a separator
    // between each two: no number is longer than a float's text, the line's fields together
    // (those not cut yet included) are no longer than the line, and the pushed texts no longer
    // than the store.
    std::size_t writtenSizeBound() const {
        return size_ * (FixedSixTextMaxLength + 1) + loadedLineSize_ + store_.size();
    }
    int count() const { return static_cast<int>(size_ + tailCount_); }
    bool empty() const { return size_ == 0 && tailCount_ == 0; }
    void clear() {
        size_ = 0;
        tailCount_ = 0;
        store_.clear();
        loadedLineSize_ = 0;
    }
    void reverse();
    // The top two values change places (the stack holds two at least).
    void swapTop() {
        if (size_ < 2) cutTail();
        std::swap(cells_[size_ - 1], cells_[size_ - 2]);
    }
    // The top text without popping it; empty on an empty stack. The view stays valid as
    // popView's does.
    std::string_view top() {
        if (size_ > 0) return storedView(cells_[size_ - 1]);
        return tailCount_ == 0 ? std::string_view() : tailField(tailAt_);
    }

    // Takes over every text of the token stack in the same order, leaving it empty.
    void takeTokens(TokenStack& tokens);
    // Pushes every text onto the token stack in the same order (the top stays on top), leaving
    // this stack empty.
    void giveTokens(TokenStack& tokens);

  private:
    // A text in the store, a view into a listing line, or a pushed number not printed yet.
    enum class CellKind : std::uint8_t { Stored, External, Decimal, FixedSix };
    struct Cell {
        const char* external;  // the line's bytes of an External cell
        std::uint32_t word;    // a Stored cell's offset, or the number's bits
        std::uint32_t size;    // the text's size (Stored, External)
        CellKind kind;
    };
    // Room for the text of any number cell.
    using NumberText = std::array<char, FixedSixTextMaxLength>;

    // Writes a cell's text from `at` as popInto says; `store` is where the store's texts are.
    [[gnu::always_inline]] static char* writeCell(char* at, const Cell& cell, const char* store,
                                                  bool& lowBytes) {
        switch (cell.kind) {
            case CellKind::Decimal:
                return writeDecimal(at, std::bit_cast<int>(cell.word));
            case CellKind::FixedSix:
                return writeFixedSix(at, std::bit_cast<float>(cell.word));
            case CellKind::External:
                return copyShortText(at, std::string_view(cell.external, cell.size), lowBytes);
            default:
                return copyShortText(at, std::string_view(store + cell.word, cell.size), lowBytes);
        }
    }
    template <typename Number>
    static Cell numberCell(CellKind kind, Number value) {
        return {nullptr, std::bit_cast<std::uint32_t>(value), 0, kind};
    }
    static bool isNumber(const Cell& cell) {
        return cell.kind == CellKind::Decimal || cell.kind == CellKind::FixedSix;
    }
    // popInt and popFloat for a cell just popped of any kind.
    int poppedInt(const Cell& cell, int defaultValue) const;
    float poppedFloat(const Cell& cell, float defaultValue) const;
    // A number cell's text, printed into `room`.
    static std::string_view printed(const Cell& cell, NumberText& room);
    // The text of a cell; a number is printed into `room`.
    std::string_view view(const Cell& cell, NumberText& room) const {
        switch (cell.kind) {
            case CellKind::Stored:
                return std::string_view(store_.data() + cell.word, cell.size);
            case CellKind::External:
                return std::string_view(cell.external, cell.size);
            default:
                return printed(cell, room);
        }
    }
    // The text of a cell; a number is printed into the store (which may move earlier views) and
    // the cell holds that text from then on.
    std::string_view storedView(Cell& cell);
    void pushStored(std::size_t offset, std::size_t size) {
        pushCell({nullptr, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size),
                  CellKind::Stored});
    }

    // The field of the loaded line whose length byte is at `at`.
    std::string_view tailField(std::size_t at) const {
        const std::size_t size = static_cast<unsigned char>(line_[at]) - FirstFieldLengthByte;
        return std::string_view(line_.data() + at + 1, size);
    }
    // The next field of the tail, cut from it.
    std::string_view cutTailField() {
        const std::string_view field = tailField(tailAt_);
        tailAt_ += 1 + field.size();
        --tailCount_;
        return field;
    }
    // Writes the tail's fields from `at` with a ";" between each two and empties it: the bytes
    // from its first field's text to the line's end go as they are, and every length byte after
    // the first becomes the ";" (a field and its length byte take as many bytes as a field and
    // a separator).
    [[gnu::always_inline]] char* writeTail(char* at, bool& lowBytes) {
        const std::size_t from = tailAt_ + 1;
        char* const end =
            copyShortText(at, std::string_view(line_.data() + from, tailEnd_ - from), lowBytes);
        for (std::size_t length = from + tailField(tailAt_).size(); length < tailEnd_;
             length += 1 + tailField(length).size())
            at[length - from] = ';';
        tailAt_ = tailEnd_;
        tailCount_ = 0;
        return end;
    }
    // Turns the tail into cells below those pushed on it, for the operations that take the
    // stack as cells.
    void cutTail();

    void pushCell(const Cell& cell) {
        if (size_ == capacity_) growCells(size_ + 1);
        cells_[size_++] = cell;
    }
    // Room for at least `count` cells, keeping those there.
    void growCells(std::size_t count);
    // loadFields for a line of any other form (a long or cut-off length, a zero, CR or LF where
    // a length belongs), field by field; out of line, as few lines are of such a form.
    [[gnu::noinline]] void loadUnusualFields(std::string_view line);

    // The cells, the top last: room that only grows, so that a loaded line's cells are written
    // in place.
    std::unique_ptr<Cell[]> cells_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::string store_;
    std::size_t loadedLineSize_ = 0;  // of the line the External cells view
    // The loaded line's fields not cut yet, below the cells: a line of the usual form (see
    // loadFields) is cut only as its fields are popped, and what is left of it is written as
    // one run. tailAt_ is the next field's length byte, tailEnd_ where the fields end.
    std::string_view line_;
    std::size_t tailAt_ = 0;
    std::size_t tailEnd_ = 0;
    std::size_t tailCount_ = 0;
};

// Appends the integer as "%d" prints it.
void appendDecimal(std::string& out, int value);
// Appends the value as "%f" prints it.
void appendFixedSix(std::string& out, double value);
void appendFixedSix(std::string& out, float value);

}  // namespace zendrik
