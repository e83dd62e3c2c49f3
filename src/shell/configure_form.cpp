#include "shell/configure_form.h"

#include "platform/files.h"
#include "shell/app_context.h"
#include "shell/config_file.h"
#include "shell/working_folder_lock.h"

namespace zendrik {

namespace {

void takeFolder(std::string& folder, const std::string& field) {
    if (!field.empty() && field.size() <= FolderFieldMaxLength) folder = field;
}

}  // namespace

ConfigureForm openConfigureForm(const AppContext& context) {
    const AppConfig& config = context.settings.config;
    return {config.simulatorFolder, config.routeFolder, config.trainFolder,
            config.simulatorLauncher};
}

std::string configureExamples() {
    const AppConfig examples = builtInAppConfig();
    return "Example:\n" + examples.simulatorFolder + "\n" + examples.routeFolder + "\n" +
           examples.trainFolder;
}

void saveConfigureForm(AppContext& context, const ConfigureForm& form) {
    AppConfig& config = context.settings.config;
    takeFolder(config.simulatorFolder, form.simulatorFolder);
    takeFolder(config.routeFolder, form.routeFolder);
    takeFolder(config.trainFolder, form.trainFolder);
    config.simulatorLauncher = form.simulatorLauncher;
    const std::optional<FolderLock> lock = lockWorkingFolder(context);
    if (lock && writeConfig(context)) {
        readConfig(context);
    } else {
        if (lock) context.ui.showError("Could not write file:", context.workPath(ConfigFileName));
        // Reading back a file that could not be written (or while another run holds the folder)
        // would throw the edit away; keep it in memory instead, with the paths derived from it.
        context.settings.shell.outputCsvPath = joinPath(config.routeFolder, "qeltemp.csv");
    }
    context.settings.shell.browseFolder = config.routeFolder;
}

}  // namespace zendrik
