// The run sequence's platform on the terminal: no dialog (the action comes from the command),
// a progress line on the terminal when one is given, programs started detached; standard
// error carries the error messages and the status lines.
#pragma once

#include "platform/terminal_progress.h"
#include "shell/run_sequence.h"

namespace zendrik {

// What the command line tells a user whose simulator needs a launcher.
inline constexpr const char* CommandLineLauncherAdvice =
    "Set the simulator launcher with --launcher \"CMD [ARGS]\" or the environment variable "
    "ZENDRIK_LAUNCHER, for example: mono";

class CliRunPlatform : public RunPlatform {
  public:
    // Without a progress line the stages report to nothing.
    CliRunPlatform(StartAction action, TerminalProgressLine* progressLine)
        : action_(action), progressLine_(progressLine) {}
    StartAction showStartingOptions() override { return action_; }
    std::unique_ptr<ProgressSink> createProgress() override;
    void showStatus(std::string_view text) override;
    std::string launcherAdvice() const override { return CommandLineLauncherAdvice; }
    void requestClose() override {}
    // Prints the warning to standard error and goes on: the command's files and exit status do
    // not depend on it.
    bool confirmNoTrack(const std::string& warning, bool beforeStart) override;

  private:
    StartAction action_;
    TerminalProgressLine* progressLine_;
};

}  // namespace zendrik
