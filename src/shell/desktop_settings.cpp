/*
 * Converts the remembered choices to key=value text and back, and moves them between that text and
 * the running program. desktopSettingsOf collects what writeDesktopSettings formats and saves;
 * readDesktopSettings parses what restoreDesktopSettings then applies. Restoring looks entries up
 * in the file lists, so the train list must already be filled by then.
 */
#include "shell/desktop_settings.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/files.h"
#include "shell/app_context.h"
#include "shell/file_lists.h"

namespace zendrik {

namespace {

using Field = std::string DesktopSettings::*;
// The parser and the formatter both walk this table, so one new row is read as well as written.
// The array size has to grow with it.
constexpr std::array<std::pair<std::string_view, Field>, 4> Keys{{
    {"folder", &DesktopSettings::lastFolder},
    {"route", &DesktopSettings::lastRoute},
    {"train", &DesktopSettings::lastTrain},
    {"launcher", &DesktopSettings::simulatorLauncher},
}};

// The match is exact, case included, and the first of equal entries wins.
int indexOf(const std::vector<std::string>& entries, const std::string& entry) {
    const auto it = std::find(entries.begin(), entries.end(), entry);
    return it == entries.end() ? NoSelection : static_cast<int>(it - entries.begin());
}

// A value is one line: a line break in it would start a line of its own when read back.
std::string oneLine(const std::string& value) {
    return value.substr(0, value.find_first_of("\r\n"));
}

}  // namespace

// When a key is repeated the later line wins; a key that never appears leaves its field empty.
DesktopSettings parseDesktopSettings(std::string_view text) {
    DesktopSettings settings;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed is still read: the remainder becomes empty, which ends
        // the loop after this pass.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // Only the first equals sign splits the line, so "launcher=run=1" gives the launcher
        // "run=1". Nothing is trimmed: a space before the sign makes the key unknown.
        for (const auto& [key, field] : Keys)
            if (line.substr(0, equals) == key) settings.*field = line.substr(equals + 1);
    }
    return settings;
}

std::string formatDesktopSettings(const DesktopSettings& settings) {
    std::string text = "# Zendrik desktop settings\n";
    for (const auto& [key, field] : Keys)
        text += std::string(key) + "=" + oneLine(settings.*field) + "\n";
    return text;
}

DesktopSettings readDesktopSettings(const AppContext& context) {
    std::string text;
    if (!readWholeFile(context.workPath(DesktopSettingsFileName), text)) return {};
    return parseDesktopSettings(text);
}

bool writeDesktopSettings(const AppContext& context, const DesktopSettings& settings) {
    return writeWholeFile(context.workPath(DesktopSettingsFileName),
                          formatDesktopSettings(settings));
}

DesktopSettings desktopSettingsOf(const AppContext& context, const FileLists& lists) {
    const Settings& settings = context.settings;
    DesktopSettings remembered;
    remembered.lastFolder = settings.shell.browseFolder;
    // NoSelection is tested first because the selection is used as an index. A selected folder
    // entry leaves lastRoute empty.
    if (lists.routeSelection != NoSelection &&
        !isFolderEntry(lists.routeEntries[static_cast<std::size_t>(lists.routeSelection)]))
        remembered.lastRoute = settings.shell.selectedRouteFile;
    if (lists.trainSelection != NoSelection) remembered.lastTrain = settings.shell.selectedTrain;
    remembered.simulatorLauncher = settings.config.simulatorLauncher;
    return remembered;
}

void restoreDesktopSettings(AppContext& context, FileLists& lists,
                            const DesktopSettings& settings) {
    context.settings.config.simulatorLauncher = settings.simulatorLauncher;
    ShellState& shell = context.settings.shell;
    // browseFolder changes only after the list was filled from the new folder, so a failed fill
    // keeps the old one.
    if (!settings.lastFolder.empty() && settings.lastFolder != shell.browseFolder &&
        fillRouteList(lists, settings.lastFolder))
        shell.browseFolder = settings.lastFolder;
    const int train = indexOf(lists.trainEntries, settings.lastTrain);
    if (!settings.lastTrain.empty() && train != NoSelection)
        selectTrainEntry(context, lists, train);
    // Looked up after the folder step, since the index must fit the route entries as they are now.
    const int route = indexOf(lists.routeEntries, settings.lastRoute);
    if (!settings.lastRoute.empty() && route != NoSelection && !isFolderEntry(settings.lastRoute))
        selectRouteEntry(context, lists, route);
}

}  // namespace zendrik
