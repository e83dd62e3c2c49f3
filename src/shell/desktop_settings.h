// The desktop program's own settings, kept next to qel10.cfg in the working folder (so that each
// installation, with its own qel10.cfg, remembers its own choices): the folder last browsed, the
// route and train last selected, and the program that starts the simulator. qel10.cfg keeps its
// format; this file is "zendrik-desktop.cfg", one "key=value" line per setting, unknown keys
// ignored, so that a later version can add keys.
#pragma once

#include <string>
#include <string_view>

namespace zendrik {

struct AppContext;
struct FileLists;

inline constexpr const char* DesktopSettingsFileName = "zendrik-desktop.cfg";

struct DesktopSettings {
    std::string lastFolder;
    std::string lastRoute;
    std::string lastTrain;
    std::string simulatorLauncher;
    bool operator==(const DesktopSettings&) const = default;
};

DesktopSettings parseDesktopSettings(std::string_view text);
std::string formatDesktopSettings(const DesktopSettings& settings);

// The file in the working folder; all empty when it cannot be read.
DesktopSettings readDesktopSettings(const AppContext& context);
[[nodiscard]] bool writeDesktopSettings(const AppContext& context, const DesktopSettings& settings);

// What to remember of the running program: the browsed folder, the selected route file (when a
// route is selected), the selected train and the launcher.
DesktopSettings desktopSettingsOf(const AppContext& context, const FileLists& lists);
// At start-up, after qel10.cfg: the launcher is taken; the last folder is browsed again when it
// still exists, and the last route and train are selected again when the lists still hold them.
void restoreDesktopSettings(AppContext& context, FileLists& lists, const DesktopSettings& settings);

}  // namespace zendrik
