/*
 * Keeps one terminal line current by returning to its start and writing over it. Stage and percent
 * are stored first, then drawn if the clock allows.
 */
#include "platform/terminal_progress.h"

#include <algorithm>

#include "foundation/string_helpers.h"

namespace zendrik {

std::string progressLineText(std::string_view stage, int percent) {
    // The view need not end in a zero, so its length goes in as the precision.
    return formatText("%.*s  %3d%%", static_cast<int>(stage.size()), stage.data(),
                      std::clamp(percent, 0, 100));
}

TerminalProgressLine::TerminalProgressLine(std::FILE* terminal, Clock clock)
    : terminal_(terminal), clock_(std::move(clock)), started_(clock_()) {}

void TerminalProgressLine::beginStage(std::string_view name) {
    if (name == stage_) return;
    stage_ = std::string(name);
    percent_ = 0;
    draw(true);
}

void TerminalProgressLine::setPosition(int percent) {
    if (percent == percent_) return;
    // Stored even when the draw is skipped, so the next one shows the newest percent.
    percent_ = percent;
    draw(false);
}

void TerminalProgressLine::draw(bool now) {
    const auto time = clock_();
    // Holds for a new stage too: a run of 200 ms draws nothing.
    if (time - started_ < ProgressStartDelay) return;
    if (drawn_ && !now && time - lastDrawn_ < ProgressRedrawInterval) return;
    const std::string text = progressLineText(stage_, percent_);
    // Spaces cover what is left of a longer line drawn before.
    const std::size_t cover = drawnLength_ > text.size() ? drawnLength_ - text.size() : 0;
    // A text of 15 characters after one of 20 gets 5 spaces.
    std::fprintf(terminal_, "\r%s%*s", text.c_str(), static_cast<int>(cover), "");
    std::fflush(terminal_);
    drawnLength_ = text.size();
    lastDrawn_ = time;
    drawn_ = true;
}

void TerminalProgressLine::clear() {
    if (!drawn_) return;
    std::fprintf(terminal_, "\r%*s\r", static_cast<int>(drawnLength_), "");
    std::fflush(terminal_);
    drawn_ = false;
    drawnLength_ = 0;
}

}  // namespace zendrik
