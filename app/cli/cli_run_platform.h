// The run sequence's platform on the terminal: no dialog (the action comes from the command),
// a progress line on the terminal when one is given, programs started detached.
#pragma once

#include "platform/terminal_progress.h"
#include "shell/run_sequence.h"

namespace zendrik {

class CliRunPlatform : public RunPlatform {
  public:
    // Without a progress line the stages report to nothing.
    CliRunPlatform(StartAction action, TerminalProgressLine* progressLine)
        : action_(action), progressLine_(progressLine) {}
    StartAction showStartingOptions() override { return action_; }
    std::unique_ptr<ProgressSink> createProgress() override;
    bool startProgram(const std::vector<std::string>& arguments) override;
    void requestClose() override {}
    // Prints the warning to standard error and goes on: the command's files and exit status do
    // not depend on it.
    bool confirmNoTrack(const std::string& warning, bool beforeStart) override;

  private:
    StartAction action_;
    TerminalProgressLine* progressLine_;
};

}  // namespace zendrik
