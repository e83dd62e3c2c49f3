#include "preprocessor/command_table.h"

#include <array>
#include <bit>
#include <cstdint>

#include "preprocessor/computed_commands.h"

namespace zendrik {

namespace {

// For every character, the commands whose name begins with it.
constexpr std::array<std::uint64_t, 256> FirstCharacterCandidates = [] {
    std::array<std::uint64_t, 256> table{};
    for (std::size_t i = 0; i < CommandNames.size(); ++i)
        table[static_cast<unsigned char>(CommandNames[i][0])] |= std::uint64_t{1} << i;
    return table;
}();

}  // namespace

int stepCommandCandidates(std::uint64_t& candidates, std::size_t matched, int folded) {
    // The first character rules out most names at once; then only the candidates left are tried.
    if (matched == 0)
        candidates &= folded >= 0 && folded < 256
                          ? FirstCharacterCandidates[static_cast<std::size_t>(folded)]
                          : 0;
    for (std::uint64_t remaining = candidates; remaining != 0; remaining &= remaining - 1) {
        const int i = std::countr_zero(remaining);
        const std::string_view name = CommandNames[static_cast<std::size_t>(i)];
        if (static_cast<unsigned char>(name[matched]) != folded) {
            candidates &= ~(std::uint64_t{1} << i);
        } else if (matched + 1 == name.size()) {
            return i;
        }
    }
    return -1;
}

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
        const int found = stepCommandCandidates(candidates, matched, foldCommandNameChar(c));
        if (found >= 0) return found;
        ++matched;
    }
    if (restore) text.setPosition(start, SeekOrigin::Start);
    return -1;
}

int readArgument(TemplateEnvironment& env, TextBuffer& text, std::string& dest, int maxSize) {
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
    computeText(env, dest, collected, maxSize);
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

void dropArguments(TemplateEnvironment& env, TextBuffer& text, int count) {
    std::string argument;
    for (int i = 0; i < count; ++i) {
        if (endsArgumentList(readArgument(env, text, argument))) return;
    }
}

}  // namespace zendrik
