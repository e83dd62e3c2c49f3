#include "shell/route_list_hint.h"

#include "platform/files.h"
#include "shell/app_context.h"
#include "shell/config_file.h"

namespace zendrik {

RouteListHint routeListHint(const AppContext& context) {
    const std::string& folder = context.settings.shell.browseFolder;
    if (!folder.empty() && folderExists(folder)) return {};
    // Without a configuration file the folder is the built-in guess, which the user never set.
    if (folder.empty() || !fileExists(context.workPath(ConfigFileName)))
        return {"No route folder set: open Menu \u203a Configure", true};
    return {"Folder not found: " + folder, true};
}

}  // namespace zendrik
