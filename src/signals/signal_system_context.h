// SignalSystemContext: what engaging, swapping and restoring a signal system work with: the
// working directory (signal system folders, the swap record and the temporary bitmap name), the
// simulator's folder, the chosen system and where its loaded sections go, and the user interface
// that reports failures. The shell builds it from the program-wide state.
#pragma once

#include <string>
#include <string_view>

#include "model/signal_system_definition.h"
#include "platform/files.h"
#include "platform/user_interface.h"

namespace zendrik {

struct SignalSystemContext {
    UserInterface& ui;
    std::string workingDirectory;
    std::string simulatorFolder;
    // The chosen system's name, and whether it names a system other than the simulator's own.
    std::string signalSystemName;
    bool customSignalSystem = false;
    // The loaded system: its folder and its three section texts.
    SignalSystemDefinition& signalSystem;

    std::string workPath(std::string_view name) const { return joinPath(workingDirectory, name); }
};

}  // namespace zendrik
