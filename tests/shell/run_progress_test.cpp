/*
 * Checks that RunProgress turns the separate 0 to 100 counts of a run's stages into a single bar
 * that only moves forward. Stage texts and positions go in through beginStage and setPosition, and
 * a recording display keeps what comes out. The mapping from stage texts to the names shown is
 * tested on its own.
 */
#include "shell/run_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zendrik {
namespace {

// Keeps each update twice: as text with the stage name, such as "Reading route 0", and as a bare
// percent that can be compared for order.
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
    progress.beginStage("Expanding includes and macros");
    // Two passes under one stage: the second starts at 0 again, which must not pull the bar back.
    for (int pass = 0; pass < 2; ++pass)
        for (int p = 0; p <= 100; ++p) progress.setPosition(p);
    progress.beginStage("Reading the route");
    for (int p = 0; p <= 100; ++p) progress.setPosition(p);
    progress.beginStage("Analysing the track layout");
    for (int p = 0; p <= 100; ++p) progress.setPosition(p);
    progress.beginStage("Writing the temporary route");
    for (int p = 0; p <= 100; ++p) progress.setPosition(p);

    ASSERT_FALSE(display.percents.empty());
    // Neighbours are compared. Equal percents are allowed, since a new stage may begin where the
    // last one ended, but then the name has to differ.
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
    // The second argument is the current stage. A known text overrides it, while an unknown one,
    // as in the third check, leaves it as it is.
    EXPECT_EQ(progressStageOf("Expanding the template", ProgressStage::Randomizing),
              ProgressStage::ReadingRoute);
    EXPECT_EQ(progressStageOf("Drawing the tech chart", ProgressStage::ReadingRoute),
              ProgressStage::WritingChart);
    EXPECT_EQ(progressStageOf("Something new", ProgressStage::LayingOutTrack),
              ProgressStage::LayingOutTrack);
    EXPECT_EQ(progressStageName(ProgressStage::ReadingRoute), "Reading route");
    EXPECT_EQ(progressStageName(ProgressStage::LayingOutTrack), "Laying out track");
    EXPECT_EQ(progressStageName(ProgressStage::Randomizing), "Randomizing");
    EXPECT_EQ(progressStageName(ProgressStage::WritingChart), "Writing chart");
}

}  // namespace
}  // namespace zendrik
