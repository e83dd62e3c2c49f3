// The run sequence's platform on the terminal: no dialog (the action comes from the command),
// no progress bar (stderr carries the error messages), programs started detached.
#pragma once

#include "shell/run_sequence.h"

namespace zendrik {

class CliRunPlatform : public RunPlatform {
  public:
    explicit CliRunPlatform(StartAction action) : action_(action) {}
    StartAction showStartingOptions() override { return action_; }
    std::unique_ptr<ProgressSink> createProgress() override;
    bool startProgram(const std::vector<std::string>& arguments) override;
    void requestClose() override {}
    // Prints the warning to standard error and goes on: the command's files and exit status do
    // not depend on it.
    bool confirmNoTrack(const std::string& warning, bool beforeStart) override;

  private:
    StartAction action_;
};

}  // namespace zendrik
