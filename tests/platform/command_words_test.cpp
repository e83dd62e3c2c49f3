/*
 * Checks how a command line is split into words: blanks separate words, double quotes keep blanks
 * inside a word, and an unclosed quote gives no result at all. A table of texts with their
 * expected words covers the accepted input, and a separate test covers the refusals.
 */
#include "platform/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zendrik {
namespace {

struct WordsCase {
    const char* text;
    std::vector<std::string> words;
};

class CommandWords : public ::testing::TestWithParam<WordsCase> {};

// Quotes group without ending a word, so a"b c"d is the one word ab cd, and an empty pair still
// yields an empty word.
TEST_P(CommandWords, SplitsByBlanksAndGroupsByDoubleQuotes) {
    const auto words = splitCommandWords(GetParam().text);
    ASSERT_TRUE(words.has_value()) << GetParam().text;
    EXPECT_EQ(*words, GetParam().words) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandWords,
    ::testing::Values(
        WordsCase{"", {}}, WordsCase{" \t ", {}}, WordsCase{"mono", {"mono"}},
        WordsCase{"  wine   --debug\tx ", {"wine", "--debug", "x"}},
        WordsCase{"\"/opt/my runtime/mono\" --gc=sgen", {"/opt/my runtime/mono", "--gc=sgen"}},
        WordsCase{"a\"b c\"d e", {"ab cd", "e"}}, WordsCase{"\"\"", {""}},
        WordsCase{"run \"\" last", {"run", "", "last"}}, WordsCase{"\"a\"\"b\"", {"ab"}},
        // Nothing else is special: no escapes, no variables, no single-quote grouping.
        WordsCase{"C:\\Tools\\run.exe 'a b' $HOME", {"C:\\Tools\\run.exe", "'a", "b'", "$HOME"}}));

TEST(CommandWords, AnOpenQuoteIsRefused) {
    EXPECT_FALSE(splitCommandWords("\"mono").has_value());
    // The complete word and the closed pair before the open quote do not help; the whole text is
    // refused.
    EXPECT_FALSE(splitCommandWords("mono \"a\" \"b").has_value());
    // A backslash escapes nothing, so this quote is left open too.
    EXPECT_FALSE(splitCommandWords("a\\\"b").has_value());
}

}  // namespace
}  // namespace zendrik
