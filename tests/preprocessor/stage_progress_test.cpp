// The progress both preprocessor stages report: every percentage from 0 to 100 once per pass, in
// order, also for texts so long that position * 100 no longer fits an int.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include_stage_fixture.h"
#include "preprocessor/include_macro_stage.h"
#include "preprocessor/template_stage.h"

namespace zendrik::testing {
namespace {

// 0, 1, ..., 100 repeated once per pass.
std::vector<int> everyPercentage(int passes) {
    std::vector<int> all;
    all.reserve(static_cast<std::size_t>(passes) * 101);
    for (int i = 0; i < passes; ++i)
        for (int percent = 0; percent <= 100; ++percent) all.push_back(percent);
    return all;
}

TEST_F(IncludeMacroStageTest, ProgressCountsEveryPercentageOfALongText) {
    // Past 21,474,836 characters position * 100 overflows an int. Commands near the end make
    // the stage act there; the include makes a second pass.
    std::string source(22u << 20, 'a');
    for (std::size_t i = 1; i < source.size(); i += 80) source[i - 1] = '\n';
    source += "#if<1>$Rnd(1;3)#include<part.txt>";
    folder.write("part.txt", "end");
    TextBuffer text = TextBuffer::fromText(source);
    RecordingProgressSink progress;
    EXPECT_TRUE(expandIncludesAndMacros(env, text, &progress));
    EXPECT_EQ(progress.positions, everyPercentage(2));

    RecordingProgressSink templateProgress;
    runTemplateStage(env, text, &templateProgress);
    EXPECT_EQ(templateProgress.positions, everyPercentage(1));
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace zendrik::testing
