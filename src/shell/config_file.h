// The configuration file qel10.cfg in the working directory: the three folders and the saved
// starting options, seven lines in a fixed layout. initShellState resets the records, readConfig
// fills them from the file (or the built-in folders), writeConfig saves them.
#pragma once

#include <string>

#include "model/settings.h"

namespace zendrik {

struct AppContext;

inline constexpr const char* ConfigFileName = "qel10.cfg";

// The folders used when no configuration file can be read: on Windows those under
// "c:\program files\vorn", elsewhere vorn, vorn/railway/route and vorn/train under the home
// folder.
AppConfig builtInAppConfig();

// Every record to its start-up value: empty folders and selections, no route kind, the
// starting options' defaults.
void initShellState(Settings& settings);
// Reads qel10.cfg from the working directory. Without a readable file the folders take their
// built-in defaults and the options keep their values. Afterwards browseFolder is routeFolder
// and outputCsvPath the temporary route inside it.
void readConfig(AppContext& context);
// Writes qel10.cfg; false when the file could not be written.
[[nodiscard]] bool writeConfig(const AppContext& context);

// The text readConfig takes apart and writeConfig produces.
void parseConfigText(std::string_view text, Settings& settings);
std::string formatConfigText(const Settings& settings);

}  // namespace zendrik
