// The configuration file qel10.cfg in the working directory: the three folders and the saved
// starting options, seven lines in a fixed layout. initShellState resets the records, readConfig
// fills them from the file (or the built-in folders), writeConfig saves them.
#pragma once

#include <string>

namespace zendrik {

struct AppContext;
struct Settings;

inline constexpr const char* ConfigFileName = "qel10.cfg";

// Every record to its start-up value: empty folders and selections, no route kind, the
// starting options' defaults.
void initShellState(Settings& settings);
// Reads qel10.cfg from the working directory. Without a readable file the folders take their
// built-in defaults and the options keep their values. Afterwards browseFolder is routeFolder
// and outputCsvPath the temporary route inside it.
void readConfig(AppContext& context);
// Writes qel10.cfg; false when the file could not be written.
bool writeConfig(const AppContext& context);

// The text readConfig takes apart and writeConfig produces.
void parseConfigText(std::string_view text, Settings& settings);
std::string formatConfigText(const Settings& settings);

}  // namespace zendrik
