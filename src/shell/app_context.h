// AppContext: everything the program keeps for its whole life, created once by main and handed by
// reference to every stage. Tests build their own, with their own working directory and seed.
#pragma once

#include <string>

#include "foundation/random_generator.h"
#include "model/named_tables.h"
#include "model/settings.h"
#include "model/signal_system_definition.h"
#include "platform/files.h"
#include "platform/user_interface.h"

namespace zendrik {

struct AppContext {
    explicit AppContext(UserInterface& userInterface, std::string workDir = ".")
        : ui(userInterface), workingDirectory(std::move(workDir)) {}

    UserInterface& ui;
    Settings settings;
    RandomGenerator random;
    NamedTables tables;
    SignalSystemDefinition signalSystem;
    // Where qel10.cfg, qel.tmp, chart.html and the signal systems live.
    std::string workingDirectory;

    std::string workPath(std::string_view name) const { return joinPath(workingDirectory, name); }
};

}  // namespace zendrik
