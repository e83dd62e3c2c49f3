// Set-up of the include and macro stage tests: a browsed folder of its own and a runner that
// reports the output text and the number of passes.
#pragma once

#include <algorithm>

#include "preprocessor/include_macro_stage.h"
#include "preprocessor_fixture.h"
#include "support/temp_folder.h"

namespace zendrik::testing {

class IncludeMacroStageTest : public PreprocessorTest {
  protected:
    void SetUp() override {
        includeFolder = folder.path();
        env.includeFolder = includeFolder;
    }

    // Runs the stage; passes counts the passes made (each ends with a progress of 100).
    bool run(std::string_view source, std::string& result, int* passes = nullptr) {
        TextBuffer text = TextBuffer::fromText(source);
        RecordingProgressSink progress;
        const bool ok = expandIncludesAndMacros(env, text, &progress);
        result.assign(text.text());
        EXPECT_TRUE(text.isReading());
        EXPECT_EQ(text.getPosition(), 0);
        if (passes != nullptr)
            *passes = static_cast<int>(
                std::count(progress.positions.begin(), progress.positions.end(), 100));
        return ok;
    }

    TempFolder folder;
    std::string includeFolder;
};

}  // namespace zendrik::testing
