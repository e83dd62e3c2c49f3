// FieldStack: the stack on which the randomizer hands a line's values to its handlers and its
// writer. It keeps TokenStack's rules exactly (a text holds at most TokenMaxLength characters;
// popInt and popFloat read the text as TokenStack does and take the default for a missing or
// empty one) but copies nothing it does not have to: the fields of a listing line stay views into
// the listing, and only the texts that handlers push are stored, in one reused store.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/token_stack.h"

namespace zendrik {

// The fields of a listing line in their order, as loadFields cuts them: a one-byte length (the
// byte minus 32) or 31 and two bytes (base 222), up to the line end or a zero, CR or LF where a
// length belongs; a stated length is cut at the line's last byte before its CR LF, and a text at
// TokenMaxLength characters. The line has to outlive the fields.
class ListingFields {
  public:
    explicit ListingFields(std::string_view line)
        : line_(line), end_(contentEnd(line)), at_(line.empty() ? 0 : 1) {}

    // The next field, or false when the line has no more (and from then on).
    bool next(std::string_view& field) {
        const std::size_t size = line_.size();
        if (at_ >= size) return false;
        const auto prefix = static_cast<unsigned char>(line_[at_]);
        if (prefix == 0 || prefix == '\r' || prefix == '\n') {
            at_ = size;
            return false;
        }
        std::size_t length = 0;
        if (prefix == LongFieldPrefix) {
            if (at_ + 2 >= size) {
                // A long length cut off by the line end: one empty field, and no more.
                field = std::string_view(line_.data() + size, 0);
                at_ = size;
                return true;
            }
            const unsigned high = static_cast<unsigned char>(line_[at_ + 1]);
            const unsigned low = static_cast<unsigned char>(line_[at_ + 2]);
            if (high >= 32 && low >= 32) length = (high - 32) * LongFieldBase + (low - 32);
            at_ += 3;
        } else {
            length = prefix >= 32 ? prefix - 32u : 0u;
            at_ += 1;
        }
        const std::size_t available = at_ < end_ ? end_ - at_ : 0;
        if (length > available) length = available;
        field = std::string_view(line_.data() + at_, std::min(length, TokenMaxLength));
        at_ += length;
        return true;
    }

  private:
    // A field longer than a one-byte length can say: this byte, then two base-222 digits.
    static constexpr unsigned char LongFieldPrefix = 31;
    static constexpr unsigned LongFieldBase = 222;

    // The line without its CR LF (a lone first byte stays).
    static std::size_t contentEnd(std::string_view line) {
        std::size_t end = line.size();
        if (end > 1 && line[end - 1] == '\n') --end;
        if (end > 1 && line[end - 1] == '\r') --end;
        return end;
    }

    std::string_view line_;
    std::size_t end_;
    std::size_t at_;
};

// A field read as popInt reads it: the default for an empty text.
int fieldInt(std::string_view text, int defaultValue);
// A field read as popFloat reads it: the default for an empty text.
float fieldFloat(std::string_view text, float defaultValue);
// Whether the text is what "%d" prints for the value.
bool isDecimalText(std::string_view text, int value);

class FieldStack {
  public:
    // Replaces the stack's contents with every field of a listing line, first field on top. The
    // line has to outlive the values.
    void loadFields(std::string_view line);

    // Pushes a copy of the text (cut to TokenMaxLength characters).
    void pushText(std::string_view text);
    // Pushes the integer as "%d" prints it.
    void pushDecimal(int value);
    void pushInt(int value) { pushDecimal(value); }
    // Pushes the value as "%f" prints it.
    void pushFloat(float value);

    // The top text, popped; empty on an empty stack. The view stays valid until the next push
    // or clear.
    std::string_view popView() {
        if (cells_.empty()) return {};
        const std::string_view text = view(cells_.back());
        cells_.pop_back();
        return text;
    }
    void popText(std::string& out) { out.assign(popView()); }
    std::string popText() { return std::string(popView()); }
    int popInt(int defaultValue);
    float popFloat(float defaultValue);

    int count() const { return static_cast<int>(cells_.size()); }
    bool empty() const { return cells_.empty(); }
    void clear() {
        cells_.clear();
        store_.clear();
    }
    void reverse();
    // The top text without popping it; empty on an empty stack.
    std::string_view top() const {
        return cells_.empty() ? std::string_view() : view(cells_.back());
    }

    // Takes over every text of the token stack in the same order, leaving it empty.
    void takeTokens(TokenStack& tokens);
    // Pushes every text onto the token stack in the same order (the top stays on top), leaving
    // this stack empty.
    void giveTokens(TokenStack& tokens);

  private:
    // A text in the store (external == nullptr, at offset) or a view into a listing line.
    struct Cell {
        const char* external;
        std::uint32_t offset;
        std::uint32_t size;
    };

    std::string_view view(const Cell& cell) const {
        return cell.external != nullptr ? std::string_view(cell.external, cell.size)
                                        : std::string_view(store_.data() + cell.offset, cell.size);
    }
    void pushStored(std::size_t offset, std::size_t size) {
        cells_.push_back(
            {nullptr, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)});
    }

    std::vector<Cell> cells_;  // the top is the back
    std::string store_;
};

// Appends the integer as "%d" prints it.
void appendDecimal(std::string& out, int value);
// Appends the value as "%f" prints it.
void appendFixedSix(std::string& out, double value);
void appendFixedSix(std::string& out, float value);

}  // namespace zendrik
