// TokenStack: the last-in, first-out stack of short texts on which parsers hand their arguments
// to callers. Parsers push in reading order and reverse, so pops return the first token first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zendrik {

// A token holds at most this many characters; longer texts are cut.
inline constexpr std::size_t TokenMaxLength = 255;

class TokenStack {
  public:
    void pushText(std::string_view text);
    void pushInt(int value);
    // Pushes the value printed with "%f".
    void pushFloat(float value);

    // The top text, popped; the empty text on an empty stack.
    std::string popText();
    // Pops the top text into out (reusing its storage); empty on an empty stack.
    void popText(std::string& out);
    // The top text as an integer (leading white space, optional sign, digits); the default on
    // an empty stack or an empty top text, which is popped all the same.
    int popInt(int defaultValue);
    // The top text as a decimal floating-point number narrowed to float, with the same defaults.
    float popFloat(float defaultValue);

    int count() const { return static_cast<int>(cells_.size()); }
    bool empty() const { return cells_.empty(); }
    void reverse();
    void clear() { cells_.clear(); }
    // Trims the top text in place and tells whether it is a plain decimal number.
    bool topIsNumber();
    // The top text without popping it; empty on an empty stack.
    std::string_view top() const;

  private:
    std::vector<std::string> cells_;  // the top is the back
};

// The integer of a text as popInt reads it: leading white space, optional sign, digits up to
// the first other character; 0 without digits. Values beyond 32 bits saturate.
int textToInt(std::string_view text);
// The decimal floating-point number at the start of a text (optional white space and sign,
// digits, fraction, exponent); 0 when the text starts with no number.
double textToDouble(std::string_view text);

}  // namespace zendrik
