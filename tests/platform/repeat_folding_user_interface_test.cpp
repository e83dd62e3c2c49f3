// Repeated errors of a run reach the front end once, with one notice of their counts at the end.
#include "platform/repeat_folding_user_interface.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/recording_user_interface.h"

namespace zendrik {
namespace {

struct Box {
    std::string message;
    std::optional<std::string> detail;
};

struct FoldingCase {
    const char* name;
    std::vector<Box> errors;
    // What the front end received: the error box texts, then the notice (empty: none).
    std::vector<std::string> shown;
    std::string notice;
};

TEST(RepeatFoldingUserInterface, ShowsEachErrorOnceAndCountsTheRest) {
    const std::vector<FoldingCase> cases = {
        {"no repeats", {{"A", {}}, {"B", {}}}, {"A", "B"}, ""},
        {"one repeat", {{"A", {}}, {"A", {}}}, {"A"}, "(repeated 1 more time)"},
        {"repeats right after the box",
         {{"A", "x"}, {"A", "x"}, {"A", "x"}},
         {"A\n\nx"},
         "(repeated 2 more times)"},
        {"another detail is another error",
         {{"A", "x"}, {"A", "y"}, {"A", "x"}},
         {"A\n\nx", "A\n\ny"},
         "\"A\" (repeated 1 more time)"},
        {"interleaved",
         {{"A", {}}, {"B", {}}, {"A", {}}, {"B", {}}, {"B", {}}},
         {"A", "B"},
         "\"A\" (repeated 1 more time)\n(repeated 2 more times)"},
    };
    for (const FoldingCase& c : cases) {
        RecordingUserInterface recorded;
        RepeatFoldingUserInterface folding(recorded);
        {
            const RepeatFoldingScope run(folding);
            for (const Box& box : c.errors) EXPECT_TRUE(folding.showError(box.message, box.detail));
        }
        EXPECT_EQ(recorded.errors(), c.shown) << c.name;
        const bool noticed = !recorded.messages.empty() &&
                             recorded.messages.back().kind == RecordedMessage::Kind::Information;
        EXPECT_EQ(noticed ? recorded.messages.back().text : "", c.notice) << c.name;
    }
}

// Outside a run nothing is folded; a new run counts afresh; nested runs report once, at the end
// of the outermost.
TEST(RepeatFoldingUserInterface, FoldsOnlyWithinTheOutermostRun) {
    RecordingUserInterface recorded;
    RepeatFoldingUserInterface folding(recorded);
    folding.showError("A");
    folding.showError("A");
    EXPECT_EQ(recorded.messages.size(), 2u);
    {
        const RepeatFoldingScope outer(folding);
        {
            const RepeatFoldingScope inner(folding);
            folding.showError("A");
            folding.showError("A");
        }
        EXPECT_EQ(recorded.messages.size(), 3u);
        folding.showError("A");
    }
    ASSERT_EQ(recorded.messages.size(), 4u);
    EXPECT_EQ(recorded.messages.back().text, "(repeated 2 more times)");
    {
        const RepeatFoldingScope run(folding);
        folding.showError("A");
    }
    EXPECT_EQ(recorded.messages.size(), 5u);
}

// A loop whose message names a changing value opens at most MaxDifferentErrorsPerRun boxes.
TEST(RepeatFoldingUserInterface, CountsNewErrorsPastTheBoundOfDifferentOnes) {
    RecordingUserInterface recorded;
    RepeatFoldingUserInterface folding(recorded);
    {
        const RepeatFoldingScope run(folding);
        for (std::size_t i = 0; i < MaxDifferentErrorsPerRun + 5; ++i)
            folding.showError("Not found:", std::to_string(i));
    }
    EXPECT_EQ(recorded.errors().size(), MaxDifferentErrorsPerRun);
    EXPECT_EQ(recorded.messages.back().text, "(5 more errors not shown)");
}

}  // namespace
}  // namespace zendrik
