// AppContext: everything the program keeps for its whole life, created once by main. The shell
// hands each stage only the parts it uses (the functions below build those records); tests build
// their own context, with their own working directory and seed.
#pragma once

#include <string>

#include "foundation/random_generator.h"
#include "model/named_tables.h"
#include "model/settings.h"
#include "model/signal_system_definition.h"
#include "platform/files.h"
#include "platform/repeat_folding_user_interface.h"
#include "platform/user_interface.h"
#include "preprocessor/template_environment.h"
#include "signals/signal_system_context.h"

namespace zendrik {

struct AppContext {
    explicit AppContext(UserInterface& userInterface, std::string workDir = ".")
        : messages(userInterface), workingDirectory(std::move(workDir)) {}
    // ui refers to messages, a part of this context.
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The front end's interface, with repeated errors folded while a run goes on (runAction).
    RepeatFoldingUserInterface messages;
    UserInterface& ui = messages;
    Settings settings;
    RandomGenerator random;
    NamedTables tables;
    SignalSystemDefinition signalSystem;
    // Where qel10.cfg, qel.tmp, chart.html and the signal systems live.
    std::string workingDirectory;

    std::string workPath(std::string_view name) const { return joinPath(workingDirectory, name); }
};

// The parts of the program-wide state the template language works with; includes are looked
// for in the browsed folder. Valid while the context's selections stay as they are.
inline TemplateEnvironment templateEnvironment(AppContext& context) {
    return {context.tables, context.random, context.ui, context.settings.shell.selectedTrain,
            context.settings.shell.browseFolder};
}

// The parts of the program-wide state that engaging, swapping and restoring a signal system use.
inline SignalSystemContext signalSystemContext(AppContext& context) {
    return {context.ui,
            context.workingDirectory,
            context.settings.config.simulatorFolder,
            context.settings.options.signalSystemName,
            context.settings.options.customSignalSystem,
            context.signalSystem};
}

}  // namespace zendrik
