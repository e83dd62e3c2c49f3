#include "preprocessor/command_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "preprocessor_fixture.h"

namespace zendrik::testing {
namespace {

TEST(CommandTableTest, NoNameIsAPrefixOfAnother) {
    ASSERT_EQ(CommandNames.size(), 43u);
    for (std::size_t i = 0; i < CommandNames.size(); ++i) {
        for (std::size_t j = 0; j < CommandNames.size(); ++j) {
            if (i != j) {
                EXPECT_FALSE(CommandNames[j].starts_with(CommandNames[i])) << i << " " << j;
            }
        }
    }
}

// The name in its table form, against the text as it stands: every name alone, before more text
// (long enough for the word comparison and not), changed in one character at every place, and
// folded (upper case, braces), which matches the name but is not its table form.
TEST(CommandTableTest, StartsWithCommandNameComparesTheTextAsItStands) {
    const std::string tail(30, 'z');
    for (int command = 0; command < CommandCount; ++command) {
        const std::string name(CommandNames[static_cast<std::size_t>(command)]);
        for (const std::string& after : {std::string(), std::string("q"), tail}) {
            EXPECT_TRUE(startsWithCommandName(name + after, command)) << name << after;
            EXPECT_FALSE(startsWithCommandName(name.substr(0, name.size() - 1), command)) << name;
            for (std::size_t place = 0; place < name.size(); ++place) {
                std::string changed = name + after;
                changed[place] = changed[place] == 'x' ? 'y' : 'x';
                EXPECT_FALSE(startsWithCommandName(changed, command)) << changed;
                std::string folded = name + after;
                folded[place] = folded[place] == '<' ? '{'
                                : folded[place] == '>'
                                    ? '}'
                                    : static_cast<char>(std::toupper(folded[place]));
                if (folded[place] == name[place]) continue;  // a digit has no other form
                EXPECT_FALSE(startsWithCommandName(folded, command)) << folded;
                EXPECT_EQ(
                    matchCommandNameAt(folded, (std::uint64_t{1} << CommandCount) - 1).command,
                    command)
                    << folded;
            }
        }
    }
}

struct NameCase {
    const char* text;  // what follows the "#"
    int asked;
    bool restore;
    int expected;
    int positionAfter;
};

TEST(CommandTableTest, MatchCommandName) {
    const NameCase cases[] = {
        {"if<1>", -1, true, IfCommand, 3},
        {"IF{1}", -1, true, IfCommand, 3},
        {"EndRepeat{}x", -1, true, EndRepeatCommand, 11},
        {"continue<", -1, true, ContinueCommand, 9},
        {"else x", -1, true, -1, 0},  // "else" without its brackets is no command
        {"elsewhere", -1, true, -1, 0},
        {"ifx", -1, false, -1, 3},  // stops after the character that ruled out the last name
        {"x#endrepeat<>", -1, false, -1, 1},
        {"endnotes<>", NotesCommand, true, -1, 0},
        {"endnotes<>", EndNotesCommand, true, EndNotesCommand, 10},
        {"rnd", -1, true, -1, 0},  // the text ends inside the name
        {"rnd25<0,99>", -1, true, Rnd25Command, 6},
    };
    for (const auto& c : cases) {
        TextBuffer text = TextBuffer::fromText(c.text);
        EXPECT_EQ(matchCommandName(text, c.asked, c.restore), c.expected) << c.text;
        EXPECT_EQ(text.getPosition(), c.positionAfter) << c.text;
    }
}

// Matching as the names describe it: one character at a time, every candidate in step, until a
// name is complete, the last candidate is ruled out (that character read too) or the text ends.
CommandNameMatch matchOneCharacterAtATime(std::string_view text, std::uint64_t candidates) {
    for (std::size_t at = 0; candidates != 0; ++at) {
        if (at == text.size()) return {-1, at};
        const int c = foldCommandNameChar(static_cast<unsigned char>(text[at]));
        for (std::size_t i = 0; i < CommandNames.size(); ++i) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            if ((candidates & bit) == 0) continue;
            if (static_cast<unsigned char>(CommandNames[i][at]) != c) {
                candidates &= ~bit;
            } else if (CommandNames[i].size() == at + 1) {
                return {static_cast<int>(i), at + 1};
            }
        }
        if (candidates == 0) return {-1, at + 1};
    }
    return {};
}

// Every name as written, in capitals, with braces, cut at every length and changed at every
// place, alone and with text after it, for all names and for each name alone.
TEST(CommandTableTest, MatchingByTablesReadsAsOneCharacterAtATime) {
    std::vector<std::string> texts = {"", "x", "#", "\xFF", "\x80if<"};
    for (const std::string_view name : CommandNames) {
        std::string upper(name);
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c == '<') c = '{';
            if (c == '>') c = '}';
        }
        for (const std::string& written : {std::string(name), upper}) {
            for (std::size_t length = 0; length <= written.size(); ++length) {
                const std::string cut = written.substr(0, length);
                texts.push_back(cut);
                texts.push_back(cut + "1,2>tail of the line");
                for (std::size_t at = 0; at < length; ++at) {
                    for (const char other : {'x', 'E', '<', '\0', '\n', '\x80'}) {
                        std::string changed = cut;
                        changed[at] = other;
                        texts.push_back(changed);
                        texts.push_back(changed + "value<a>>more");
                    }
                }
            }
        }
    }
    constexpr std::uint64_t All = (std::uint64_t{1} << CommandCount) - 1;
    for (const std::string& text : texts) {
        for (int only = -1; only < CommandCount; ++only) {
            const std::uint64_t candidates = only < 0 ? All : std::uint64_t{1} << only;
            const CommandNameMatch expected = matchOneCharacterAtATime(text, candidates);
            const CommandNameMatch match = matchCommandNameAt(text, candidates);
            ASSERT_EQ(match.command, expected.command) << text << " " << only;
            ASSERT_EQ(match.read, expected.read) << text << " " << only;
        }
    }
}

TEST_F(PreprocessorTest, ReadArgumentNestsAndEndsAtSeparators) {
    struct Case {
        const char* text;
        int maxSize;
        const char* argument;
        int ending;
        const char* rest;
    };
    const Case cases[] = {
        {"a b,c>", 260, "a b", ',', "c>"},
        {"x{1,2}y>z", 260, "x{1,2}y", '>', "z"},
        {"<a>,b\n>", 260, "<a>", ',', "b\n>"},
        {"a<b\nc>", 260, "a<b", '\n', "c>"},  // a line feed ends every level
        {"abc", 260, "abc", EndOfText, ""},
        {"abcdef>", 4, "abc", 'c', "def>"},     // the size limit leaves the rest in the text
        {"#add<1,2>,3>", 260, "3", ',', "3>"},  // a command inside is computed
    };
    for (const auto& c : cases) {
        TextBuffer text = TextBuffer::fromText(c.text);
        std::string argument;
        EXPECT_EQ(readArgument(env, text, argument, c.maxSize), c.ending) << c.text;
        EXPECT_EQ(argument, c.argument) << c.text;
        EXPECT_EQ(text.text().substr(static_cast<std::size_t>(text.getPosition())), c.rest)
            << c.text;
    }
}

TEST(CommandTableTest, ReadRawArgumentListKeepsTextUpToTheClosingBracket) {
    struct Case {
        const char* text;
        int maxSize;
        const char* list;
        const char* rest;
    };
    const Case cases[] = {
        {"#value<a>,2>tail", 1040, "#value<a>,2", "tail"},
        {"a,\nb}c", 1040, "a,\nb", "c"},
        {"abcdef>", 4, "abc", "def>"},
        {"open<", 1040, "open<", ""},
    };
    for (const auto& c : cases) {
        TextBuffer text = TextBuffer::fromText(c.text);
        std::string list;
        readRawArgumentList(text, list, c.maxSize);
        EXPECT_EQ(list, c.list) << c.text;
        EXPECT_EQ(text.text().substr(static_cast<std::size_t>(text.getPosition())), c.rest)
            << c.text;
    }
}

}  // namespace
}  // namespace zendrik::testing
