#include "preprocessor/command_table.h"

#include <cstdint>

#include "preprocessor/computed_commands.h"

namespace zendrik {

int matchCommandName(TextBuffer& text, int commandIndex, bool restore) {
    const int start = text.getPosition();
    std::uint64_t candidates = 0;
    if (commandIndex < 0) {
        candidates = (std::uint64_t{1} << CommandCount) - 1;
    } else if (commandIndex < CommandCount) {
        candidates = std::uint64_t{1} << commandIndex;
    }
    // Every candidate advances in step, so one count of matched characters serves them all.
    std::size_t matched = 0;
    while (candidates != 0) {
        const int c = text.readChar();
        if (c == EndOfText) break;
        const int folded = foldCommandNameChar(c);
        for (int i = 0; i < CommandCount; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            if ((candidates & bit) == 0) continue;
            const std::string_view name = CommandNames[static_cast<std::size_t>(i)];
            if (static_cast<unsigned char>(name[matched]) != folded) {
                candidates &= ~bit;
            } else if (matched + 1 == name.size()) {
                return i;
            }
        }
        ++matched;
    }
    if (restore) text.setPosition(start, SeekOrigin::Start);
    return -1;
}

int readArgument(AppContext& context, TextBuffer& text, std::string& dest, int maxSize) {
    std::string collected;
    collected.reserve(static_cast<std::size_t>(maxSize > 0 ? maxSize : 0));
    const std::size_t limit = maxSize > 1 ? static_cast<std::size_t>(maxSize - 1) : 0;
    int level = 1;
    int c = EndOfText;
    while (collected.size() < limit) {
        c = text.readChar();
        if (c == EndOfText) break;
        if (c == '<' || c == '{') {
            ++level;
        } else if (level == 1) {
            if (c == 0 || c == '\n' || c == ',' || c == '>' || c == '}') break;
        } else {
            if (c == 0 || c == '\n') break;
            if (c == '>' || c == '}') --level;
        }
        collected.push_back(static_cast<char>(c));
    }
    computeText(context, dest, collected, maxSize);
    return c;
}

int readRawArgumentList(TextBuffer& text, std::string& dest, int maxSize) {
    dest.clear();
    const std::size_t limit = maxSize > 1 ? static_cast<std::size_t>(maxSize - 1) : 0;
    int level = 1;
    int c = EndOfText;
    while (dest.size() < limit) {
        c = text.readChar();
        if (c == EndOfText || c == 0) break;
        if (c == '<' || c == '{') {
            ++level;
        } else if (c == '>' || c == '}') {
            if (--level == 0) break;
        }
        dest.push_back(static_cast<char>(c));
    }
    return c;
}

void dropArguments(AppContext& context, TextBuffer& text, int count) {
    std::string argument;
    for (int i = 0; i < count; ++i) {
        if (endsArgumentList(readArgument(context, text, argument))) return;
    }
}

}  // namespace zendrik
