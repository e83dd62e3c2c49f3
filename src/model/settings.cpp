/*
 * Restores the options, folders and shell selections by assigning freshly constructed records.
 */
#include "model/settings.h"

namespace zendrik {

void Settings::resetToDefaults() {
    options = StartOptions{};
    config = AppConfig{};
    shell = ShellState{};
}

}  // namespace zendrik
