// The Configure dialog as plain data: the three folder fields, what the dialog shows when it
// opens, and what Save does (take the fields that fit, save qel10.cfg, read it back).
#pragma once

#include <string>

namespace zendrik {

struct AppContext;

// Control ids of the Configure dialog and its two results.
enum ConfigureControl : int {
    SimulatorFolderField = 401,
    RouteFolderField = 402,
    TrainFolderField = 403,
    ConfigureSaved = 404,
    ConfigureCancelled = 405,
};

// A folder field is taken when it holds at least one and at most this many characters.
inline constexpr std::size_t FolderFieldMaxLength = 259;

struct ConfigureForm {
    std::string simulatorFolder;
    std::string routeFolder;
    std::string trainFolder;
    // "Start the simulator with:": kept in the desktop program's own settings, not qel10.cfg.
    std::string simulatorLauncher;
};

// The example lines under the fields, in this platform's own path form: "Example:" and the
// built-in simulator, route and train folders, one per line.
std::string configureExamples();

ConfigureForm openConfigureForm(const AppContext& context);
// Save: the launcher is taken as typed (empty starts the simulator directly); the fields that fit
// replace their folders, the configuration is written and read back
// (which drops a trailing separator and recomputes the derived paths), and browsing starts at
// the route folder again.
void saveConfigureForm(AppContext& context, const ConfigureForm& form);

}  // namespace zendrik
