#include "shell/route_list_hint.h"

#include <string_view>

#include "platform/files.h"
#include "shell/app_context.h"
#include "shell/config_file.h"

namespace zendrik {

namespace {

ListHint folderHint(const AppContext& context, const std::string& folder, std::string_view kind) {
    if (!folder.empty() && folderExists(folder)) return {};
    // Without a configuration file the folder is the built-in guess, which the user never set.
    if (folder.empty() || !fileExists(context.workPath(ConfigFileName)))
        return {"No " + std::string(kind) + " folder set: open Menu \u203a Configure", true};
    return {"Folder not found: " + folder, true};
}

}  // namespace

ListHint routeListHint(const AppContext& context) {
    return folderHint(context, context.settings.shell.browseFolder, "route");
}

ListHint trainListHint(const AppContext& context) {
    return folderHint(context, context.settings.config.trainFolder, "train");
}

}  // namespace zendrik
