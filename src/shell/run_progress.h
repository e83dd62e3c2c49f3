// The progress of a whole run as one value from 0 to 100 with the name of the stage at work.
// The stages report their own passes from 0 to 100 each; RunProgress maps them onto one bar
// that never runs back, and tells the display only when the shown text or value changes.
#pragma once

#include <string_view>

#include "platform/user_interface.h"

namespace zendrik {

// The parts of a run the bar names; the stages' own finer steps fall into them.
enum class ProgressStage { ReadingRoute, LayingOutTrack, Randomizing, WritingChart };

// "Reading route", "Laying out track", "Randomizing", "Writing chart".
std::string_view progressStageName(ProgressStage stage);
// The part a stage's own step belongs to ("Expanding the template" is part of reading the
// route); a step of no known part stays in the part before.
ProgressStage progressStageOf(std::string_view stepName, ProgressStage current);

// Where the overall progress is shown (a progress bar with a text).
class ProgressDisplay {
  public:
    virtual ~ProgressDisplay() = default;
    virtual void showProgress(std::string_view stageName, int percent) = 0;
};

class RunProgress : public ProgressSink {
  public:
    explicit RunProgress(ProgressDisplay& display) : display_(display) {}

    void setRange(int low, int high) override;
    void setPosition(int position) override;
    void beginStage(std::string_view stepName) override;

    int percent() const { return shown_; }

  private:
    void show(int percent);

    ProgressDisplay& display_;
    ProgressStage stage_ = ProgressStage::ReadingRoute;
    int low_ = 0;
    int high_ = 100;
    int pass_ = 0;
    int lastPosition_ = -1;
    int shown_ = -1;
    bool stageShown_ = false;
};

}  // namespace zendrik
