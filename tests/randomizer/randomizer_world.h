// What the randomizer reads besides its listing, owned by a test: starting options, a signal
// system, the named tables and the generator, with a template environment over them.
#pragma once

#include "foundation/random_generator.h"
#include "model/named_tables.h"
#include "model/settings.h"
#include "model/signal_system_definition.h"
#include "platform/user_interface.h"
#include "preprocessor/template_environment.h"
#include "randomizer/randomizer.h"

namespace zendrik::testing {

struct RandomizerWorld {
    explicit RandomizerWorld(UserInterface& userInterface) : ui(userInterface) {}
    RandomizerWorld(const RandomizerWorld&) = delete;
    RandomizerWorld& operator=(const RandomizerWorld&) = delete;

    RandomizerInput input() { return {options, signalSystem, templates}; }

    UserInterface& ui;
    StartOptions options;
    SignalSystemDefinition signalSystem;
    NamedTables tables;
    RandomGenerator random;
    // templates.selectedTrain is a view: point it at a text that outlives the test.
    TemplateEnvironment templates{tables, random, ui, {}, {}};
};

}  // namespace zendrik::testing
