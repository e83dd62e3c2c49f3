#include "shell/run_progress.h"

#include <algorithm>
#include <cmath>

namespace zendrik {

namespace {

// The share of the bar each stage fills: reading takes the most time, then the stage that
// writes the output. Randomizing and writing the chart share the last band (a run does one).
struct StageBand {
    int first;
    int last;
    // Reading makes an unknown number of passes (includes, templates, the listing): each pass
    // fills half of what is left of the band, so the bar moves on without reaching the end early.
    bool passesHalveTheRest;
};

StageBand bandOf(ProgressStage stage) {
    switch (stage) {
        case ProgressStage::ReadingRoute:
            return {0, 45, true};
        case ProgressStage::LayingOutTrack:
            return {45, 65, false};
        case ProgressStage::Randomizing:
        case ProgressStage::WritingChart:
            return {65, 100, false};
    }
    return {0, 100, false};
}

}  // namespace

std::string_view progressStageName(ProgressStage stage) {
    switch (stage) {
        case ProgressStage::ReadingRoute:
            return "Reading route";
        case ProgressStage::LayingOutTrack:
            return "Laying out track";
        case ProgressStage::Randomizing:
            return "Randomizing";
        case ProgressStage::WritingChart:
            return "Writing chart";
    }
    return {};
}

void RunProgress::setRange(int low, int high) {
    low_ = low;
    high_ = high > low ? high : low + 1;
}

ProgressStage progressStageOf(std::string_view stepName, ProgressStage current) {
    if (stepName == "Expanding includes and macros" || stepName == "Expanding the template" ||
        stepName == "Reading the route")
        return ProgressStage::ReadingRoute;
    if (stepName == "Analysing the track layout") return ProgressStage::LayingOutTrack;
    if (stepName == "Writing the temporary route") return ProgressStage::Randomizing;
    if (stepName == "Drawing the tech chart") return ProgressStage::WritingChart;
    return current;
}

void RunProgress::beginStage(std::string_view stepName) {
    const ProgressStage stage = progressStageOf(stepName, stage_);
    // The steps of reading are passes of one part: the bar goes on where it is.
    if (stage == stage_ && stageShown_) return;
    stage_ = stage;
    pass_ = 0;
    lastPosition_ = -1;
    stageShown_ = false;
    show(bandOf(stage).first);
}

void RunProgress::setPosition(int position) {
    // A pass that starts again from the left is the stage's next pass.
    if (position < lastPosition_) ++pass_;
    lastPosition_ = position;
    const double fraction = std::clamp(
        static_cast<double>(position - low_) / static_cast<double>(high_ - low_), 0.0, 1.0);
    const StageBand band = bandOf(stage_);
    double done = fraction;
    if (band.passesHalveTheRest) {
        const double start = 1.0 - std::pow(0.5, pass_);
        done = start + (1.0 - start) * 0.5 * fraction;
    } else if (pass_ > 0) {
        done = 1.0;
    }
    show(band.first + static_cast<int>(done * (band.last - band.first)));
}

void RunProgress::show(int percent) {
    // The bar never runs back within a run.
    const int value = std::max(percent, shown_);
    if (value == shown_ && stageShown_) return;
    shown_ = value;
    stageShown_ = true;
    display_.showProgress(progressStageName(stage_), value);
}

}  // namespace zendrik
