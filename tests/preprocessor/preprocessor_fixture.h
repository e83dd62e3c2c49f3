// Shared set-up of the preprocessor tests: a template environment with a recording user interface,
// a reference generator to compute expected draws, and helpers that run the stages on a text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/random_generator.h"
#include "foundation/text_buffer.h"
#include "model/named_tables.h"
#include "platform/recording_user_interface.h"
#include "preprocessor/computed_commands.h"
#include "preprocessor/template_environment.h"
#include "preprocessor/template_stage.h"

namespace zendrik::testing {

// The program's generator written out independently: state * 214013 + 2531011, bits 16 to 30.
struct ReferenceGenerator {
    std::uint32_t state;
    int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }
};

class PreprocessorTest : public ::testing::Test {
  protected:
    RecordingUserInterface ui;
    NamedTables tables;
    RandomGenerator random;
    // The selected train and the include folder are views: tests point them at texts that
    // outlive the test.
    TemplateEnvironment env{tables, random, ui, {}, {}};

    std::string compute(std::string_view source, int maxSize = 1040) {
        std::string dest;
        computeText(env, dest, source, maxSize);
        return dest;
    }
    // Expands a template text without clearing the named tables.
    std::string expand(std::string_view source) {
        TextBuffer input = TextBuffer::fromText(source);
        TextBuffer output(StandardCapacity);
        expandTemplate(env, input, output, nullptr);
        return std::string(output.text());
    }
    std::string error(std::string_view message, std::string_view detail) {
        return std::string(message) + "\n\n" + std::string(detail);
    }
};

}  // namespace zendrik::testing
