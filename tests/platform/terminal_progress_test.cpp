#include "platform/terminal_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace zendrik {
namespace {

using std::chrono::milliseconds;

// A progress line drawing into a temporary file, on a clock the test moves by hand.
class TerminalProgressTest : public ::testing::Test {
  protected:
    void TearDown() override { std::fclose(file); }

    std::string written() {
        std::fflush(file);
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
        return text;
    }

    std::FILE* file = std::tmpfile();
    std::chrono::steady_clock::time_point now{};
    TerminalProgressLine line{file, [this] { return now; }};
};

TEST(ProgressLineText, StageAndRightAlignedPercent) {
    EXPECT_EQ(progressLineText("Reading the route", 5), "Reading the route    5%");
    EXPECT_EQ(progressLineText("Reading the route", 45), "Reading the route   45%");
    EXPECT_EQ(progressLineText("Reading the route", 100), "Reading the route  100%");
    EXPECT_EQ(progressLineText("x", 130), "x  100%");
    EXPECT_EQ(progressLineText("x", -1), "x    0%");
}

TEST_F(TerminalProgressTest, ShortRunDrawsNothing) {
    line.beginStage("Reading the route");
    for (int percent = 0; percent <= 100; ++percent) line.setPosition(percent);
    now += ProgressStartDelay - milliseconds(1);
    line.setPosition(50);
    line.clear();
    EXPECT_EQ(written(), "");
}

// Positions arriving faster than the redraw interval draw once per interval; a new stage draws
// at once, and a shorter line covers the rest of the longer one before it.
TEST_F(TerminalProgressTest, RedrawsInPlaceAndThrottles) {
    now += ProgressStartDelay;
    line.beginStage("Analysing the track layout");
    for (int percent = 1; percent <= 50; ++percent) {
        now += milliseconds(10);
        line.setPosition(percent);
    }
    line.beginStage("Writing");
    line.clear();
    const std::string text = written();
    const std::string first = "\rAnalysing the track layout    0%";
    ASSERT_EQ(text.substr(0, first.size()), first);
    std::size_t draws = 0;
    for (char c : text) draws += c == '\r' ? 1 : 0;
    // 1 for the stage, one per 100 ms over 500 ms, the new stage, and the wipe (two returns).
    EXPECT_EQ(draws, 1u + 5u + 1u + 2u);
    EXPECT_NE(text.find("\rAnalysing the track layout   10%"), std::string::npos);
    EXPECT_EQ(text.find("\rAnalysing the track layout    9%"), std::string::npos);
    const std::string shorter = "\rWriting    0%" + std::string(first.size() - 14, ' ');
    EXPECT_NE(text.find(shorter), std::string::npos);
    // The wipe covers the last line drawn; the spaces after it are blank already.
    EXPECT_EQ(text.substr(text.size() - shorter.size() - 15),
              shorter + "\r" + std::string(13, ' ') + "\r");
}

TEST_F(TerminalProgressTest, SinkWipesTheLineWhenTheRunEnds) {
    now += ProgressStartDelay;
    {
        TerminalProgress sink(line);
        sink.beginStage("Drawing the tech chart");
        sink.setPosition(3);
    }
    const std::string text = written();
    const std::string drawn = "\rDrawing the tech chart    0%";
    EXPECT_EQ(text, drawn + "\r" + std::string(drawn.size() - 1, ' ') + "\r");
}

TEST(TerminalCheck, FilesAreNoTerminal) {
    std::FILE* file = std::tmpfile();
    EXPECT_FALSE(isTerminal(file));
    EXPECT_FALSE(isTerminal(nullptr));
    std::fclose(file);
}

}  // namespace
}  // namespace zendrik
