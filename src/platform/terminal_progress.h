// The progress line of the command-line program on a terminal: "Reading the route  45%",
// redrawn in place. It appears only once a run has lasted ProgressStartDelay, is redrawn at most
// every ProgressRedrawInterval (a new stage redraws at once), and is wiped before anything else
// is written to the terminal and when the run ends.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/user_interface.h"

namespace zendrik {

inline constexpr std::chrono::milliseconds ProgressStartDelay{300};
inline constexpr std::chrono::milliseconds ProgressRedrawInterval{100};

// The text of the line: the stage, two spaces and the percent right-aligned in three places.
std::string progressLineText(std::string_view stage, int percent);

// A progress line is drawn only where isTerminal (platform/console.h) says a person looks.

class TerminalProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit TerminalProgressLine(
        std::FILE* terminal, Clock clock = [] { return std::chrono::steady_clock::now(); });

    void beginStage(std::string_view name);
    void setPosition(int percent);
    // Wipes the line if one is drawn; the next change draws it again.
    void clear();

  private:
    void draw(bool now);

    std::FILE* terminal_;
    Clock clock_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastDrawn_;
    std::string stage_;
    int percent_ = 0;
    std::size_t drawnLength_ = 0;
    bool drawn_ = false;
};

// A progress sink that draws on a line owned by the caller; the line is wiped when the sink goes.
class TerminalProgress : public ProgressSink {
  public:
    explicit TerminalProgress(TerminalProgressLine& line) : line_(line) {}
    ~TerminalProgress() override { line_.clear(); }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void setRange(int, int) override {}
    void setPosition(int position) override { line_.setPosition(position); }
    void beginStage(std::string_view name) override { line_.beginStage(name); }

  private:
    TerminalProgressLine& line_;
};

}  // namespace zendrik
