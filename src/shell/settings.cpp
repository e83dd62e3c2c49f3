/*
 * Puts the three parts of the settings back to the values their types start with, and works out
 * the built-in folders: fixed paths on Windows, elsewhere paths below the HOME folder.
 */
#include "shell/settings.h"

#include <cstdlib>

#include "platform/files.h"

namespace zendrik {

void Settings::resetToDefaults() {
    options = StartOptions{};
    config = AppConfig{};
    shell = ShellState{};
}

AppConfig builtInAppConfig() {
#ifdef _WIN32
    return {"c:\\program files\\vorn", "c:\\program files\\vorn\\railway\\route",
            "c:\\program files\\vorn\\train"};
#else
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME both give ".", which puts the folders below the current one.
    const std::string simulator = joinPath(home != nullptr && *home != '\0' ? home : ".", "vorn");
    return {simulator, joinPath(simulator, "railway/route"), joinPath(simulator, "train")};
#endif
}

}  // namespace zendrik
