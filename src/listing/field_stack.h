// FieldStack: the stack on which the randomizer hands a line's values to its handlers and its
// writer. It keeps TokenStack's rules exactly (a text holds at most TokenMaxLength characters;
// popInt and popFloat read the text as TokenStack does and take the default for a missing or
// empty one) but copies nothing it does not have to: the fields of a listing line stay views into
// the listing, and only the texts that handlers push are stored, in one reused store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/token_stack.h"

namespace zendrik {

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
