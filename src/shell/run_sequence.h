// The run sequence: what pressing Select does. It asks for the starting options, turns the
// selected route into the command listing, randomizes it into the temporary route file (or draws
// the tech chart) and, for Start, starts the simulator on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user_interface.h"

namespace zendrik {

struct AppContext;

// The result of the Starting options dialog: the id of the button that closed it.
enum class StartAction : int { Start = 1, Cancel = 2, ProcessOnly = 6, TechChart = 7 };

// What the sequence needs from the front end that runs it.
class RunPlatform {
  public:
    virtual ~RunPlatform() = default;
    // Shows the Starting options dialog (which saves the options unless cancelled).
    virtual StartAction showStartingOptions() = 0;
    // A progress bar that lives while the stages run.
    virtual std::unique_ptr<ProgressSink> createProgress() = 0;
    // Starts a program detached; false when it could not be started.
    virtual bool startProgram(const std::vector<std::string>& arguments) = 0;
    // Asks the front end to close once the sequence has returned (after a successful start).
    virtual void requestClose() = 0;
};

// Runs the whole sequence. True when the action's output was written (the temporary route or
// the chart) and, for Start, the simulator was started.
bool runSelectedRoute(AppContext& context, RunPlatform& platform);

}  // namespace zendrik
