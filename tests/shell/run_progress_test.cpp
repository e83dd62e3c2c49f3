#include "shell/run_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zendrik {
namespace {

class RecordingDisplay : public ProgressDisplay {
  public:
    void showProgress(std::string_view stageName, int percent) override {
        shown.push_back(std::string(stageName) + " " + std::to_string(percent));
        percents.push_back(percent);
    }
    std::vector<std::string> shown;
    std::vector<int> percents;
};

// A run as the stages report it: reading in two passes, the layout, the randomizer; each pass
// from 0 to 100 on its own.
TEST(RunProgress, OneBarThatNeverRunsBackAndNamesTheStage) {
    RecordingDisplay display;
    RunProgress progress(display);
    progress.setRange(0, 100);
    progress.beginStage(ProgressStage::ReadingRoute);
    for (int pass = 0; pass < 2; ++pass)
        for (int p = 0; p <= 100; ++p) progress.setPosition(p);
    progress.beginStage(ProgressStage::LayingOutTrack);
    for (int p = 0; p <= 100; ++p) progress.setPosition(p);
    progress.beginStage(ProgressStage::Randomizing);
    for (int p = 0; p <= 100; ++p) progress.setPosition(p);

    ASSERT_FALSE(display.percents.empty());
    for (std::size_t i = 1; i < display.percents.size(); ++i) {
        EXPECT_LE(display.percents[i - 1], display.percents[i]) << i;
        // Only changes reach the display.
        EXPECT_NE(display.shown[i - 1], display.shown[i]) << i;
    }
    EXPECT_EQ(display.shown.front(), "Reading route 0");
    EXPECT_EQ(display.shown.back(), "Randomizing 100");
    EXPECT_NE(std::find(display.shown.begin(), display.shown.end(), "Laying out track 45"),
              display.shown.end());
    // Far fewer updates than positions: one per shown value.
    EXPECT_LE(display.shown.size(), 104u);
}

TEST(RunProgress, StageNames) {
    EXPECT_EQ(progressStageName(ProgressStage::ReadingRoute), "Reading route");
    EXPECT_EQ(progressStageName(ProgressStage::LayingOutTrack), "Laying out track");
    EXPECT_EQ(progressStageName(ProgressStage::Randomizing), "Randomizing");
    EXPECT_EQ(progressStageName(ProgressStage::WritingChart), "Writing chart");
}

// The stages name themselves on the sink; each name lands in its part of the bar, and the reading
// passes stay in one band.
TEST(RunProgress, StagesThatNameThemselvesFillTheirBand) {
    const struct {
        const char* name;
        ProgressStage stage;
    } cases[] = {{"Expanding includes and macros", ProgressStage::ReadingRoute},
                 {"Expanding the template", ProgressStage::ReadingRoute},
                 {"Reading the route", ProgressStage::ReadingRoute},
                 {"Analysing the track layout", ProgressStage::LayingOutTrack},
                 {"Writing the temporary route", ProgressStage::Randomizing},
                 {"Drawing the tech chart", ProgressStage::WritingChart}};
    for (const auto& c : cases) EXPECT_EQ(progressStageOf(c.name), c.stage) << c.name;

    RecordingDisplay display;
    RunProgress progress(display);
    progress.setRange(0, 100);
    ProgressSink& sink = progress;
    sink.beginStage("Expanding includes and macros");
    for (int p = 0; p <= 100; ++p) sink.setPosition(p);
    sink.beginStage("Reading the route");
    for (int p = 0; p <= 100; ++p) sink.setPosition(p);
    EXPECT_GT(progress.percent(), 22);
    EXPECT_LT(progress.percent(), 45);
    sink.beginStage("Analysing the track layout");
    EXPECT_EQ(display.shown.back(), "Laying out track 45");
}

}  // namespace
}  // namespace zendrik
