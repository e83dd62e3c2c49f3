#include "shell/file_lists.h"

#include <algorithm>

#include "foundation/string_helpers.h"
#include "platform/files.h"
#include "shell/app_context.h"

namespace zendrik {

namespace {

bool endsWithExtension(std::string_view name, std::string_view lowerExtension) {
    if (name.size() <= lowerExtension.size()) return false;
    const std::string_view tail = name.substr(name.size() - lowerExtension.size());
    if (tail[0] != '.') return false;
    for (std::size_t i = 1; i < tail.size(); ++i)
        if (lowerAscii(tail[i]) != lowerExtension[i]) return false;
    return true;
}

bool isSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// folder and name with one separator between them, none added when the folder ends in one.
std::string folderAndName(std::string_view folder, std::string_view name) {
    if (!folder.empty() && isSeparator(folder.back()))
        return std::string(folder) + std::string(name);
    return joinPath(folder, name);
}

// The order of a sorted list box: letters compared without regard to case, ties by the bytes.
bool listOrder(const std::string& a, const std::string& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return lowerAscii(x) == lowerAscii(y);
    });
    if (ia == a.end() || ib == b.end()) {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    }
    return static_cast<unsigned char>(lowerAscii(*ia)) <
           static_cast<unsigned char>(lowerAscii(*ib));
}

RouteKind routeKindOf(std::string_view entry) {
    if (entry.empty()) return RouteKind::None;
    switch (lowerAscii(entry.back())) {
        case 'w':
            return RouteKind::Rw;
        case 'v':
            return RouteKind::Csv;
        case 't':
            return RouteKind::Kvt;
        default:
            return RouteKind::None;
    }
}

bool hasSelection(const std::vector<std::string>& entries, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < entries.size();
}

void updateSelectButton(const AppContext& context, FileLists& lists) {
    // Select needs a route file (not a folder entry) and a train.
    lists.selectEnabled = hasSelection(lists.routeEntries, lists.routeSelection) &&
                          !isFolderEntry(lists.routeEntries[lists.routeSelection]) &&
                          context.settings.shell.routeKind != RouteKind::None &&
                          hasSelection(lists.trainEntries, lists.trainSelection);
}

}  // namespace

bool isRouteFileName(std::string_view name) {
    return endsWithExtension(name, ".rw") || endsWithExtension(name, ".csv") ||
           endsWithExtension(name, ".kvt");
}

bool isFolderEntry(std::string_view entry) {
    return !entry.empty() && entry.front() == ' ' && entry.back() == ')';
}

std::string folderEntryText(std::string_view folderName) {
    return formatText(FolderEntryFormat, std::string(folderName).c_str());
}

EntryColour routeEntryColour(std::string_view entry) {
    if (entry.empty()) return {255, 255, 255};
    switch (lowerAscii(entry.back())) {
        case ')':
            return {255, 240, 193};
        case 't':
            return {221, 222, 255};
        case 'w':
            return {255, 207, 207};
        case 'v':
            return {225, 255, 193};
        default:
            return {255, 255, 255};
    }
}

bool fillRouteList(FileLists& lists, const std::string& folder) {
    const auto listing = listFolder(folder);
    if (!listing) return false;
    std::vector<std::string> entries;
    for (const FolderEntry& entry : *listing) {
        const std::string& name = entry.name;
        if (name.size() > ListEntryNameMaxLength) continue;
        if (entry.isFolder) {
            // A folder is never taken for a route file, whatever its name ends in.
            if (name != ".") entries.push_back(folderEntryText(name));
        } else if (isRouteFileName(name) &&
                   name.compare(0, TemporaryRouteFileName.size(), TemporaryRouteFileName) != 0) {
            entries.push_back(name);
        }
    }
    std::sort(entries.begin(), entries.end(), listOrder);
    lists.routeEntries = std::move(entries);
    lists.routeSelection = NoSelection;
    lists.folderLine = folder;
    return true;
}

bool fillTrainList(FileLists& lists, const std::string& trainFolder) {
    const auto listing = listFolder(trainFolder);
    if (!listing) return false;
    std::vector<std::string> entries;
    for (const FolderEntry& entry : *listing) {
        if (entry.name.size() > ListEntryNameMaxLength || entry.name == "." || entry.name == "..")
            continue;
        // The train's name goes into the route text (".folder", "#selectedtrain<>"); a line
        // break in it would add route commands of its own.
        if (holdsControlCharacter(entry.name)) continue;
        if (fileExists(joinPath(folderAndName(trainFolder, entry.name), "train.dat")))
            entries.push_back(entry.name);
    }
    std::sort(entries.begin(), entries.end(), listOrder);
    lists.trainEntries = std::move(entries);
    lists.trainSelection = NoSelection;
    return true;
}

FileLists openFileLists(AppContext& context) {
    FileLists lists;
    fillRouteList(lists, context.settings.shell.browseFolder);
    fillTrainList(lists, context.settings.config.trainFolder);
    return lists;
}

void refillAfterConfigure(AppContext& context, FileLists& lists) {
    ShellState& shell = context.settings.shell;
    // The list shows the route folder again, so the browsed folder must follow it: otherwise a
    // file picked from the list would be looked for in the folder browsed before.
    shell.browseFolder = context.settings.config.routeFolder;
    if (!fillRouteList(lists, shell.browseFolder)) {
        lists.routeEntries.clear();
        lists.routeSelection = NoSelection;
        lists.folderLine = shell.browseFolder;
    }
    if (!fillTrainList(lists, context.settings.config.trainFolder)) {
        lists.trainEntries.clear();
        lists.trainSelection = NoSelection;
    }
    lists.selectEnabled = false;
}

std::string folderAboveOnDrive(std::string_view folder) {
    const auto cut = folder.rfind('\\');
    if (cut == std::string_view::npos) return std::string(folder);
    // Index 2 is the backslash of "c:\": a drive root keeps it.
    return std::string(folder.substr(0, std::max<std::size_t>(cut, 3)));
}

std::string folderAbove(std::string_view folder) {
#ifdef _WIN32
    return folderAboveOnDrive(folder);
#else
    // A relative folder of one part (as the configuration may name it) has no folder above it
    // that the list could show by name, so it stays.
    if (folder.find('/') == std::string_view::npos) return std::string(folder);
    return parentFolder(folder);
#endif
}

void selectRouteEntry(AppContext& context, FileLists& lists, int index) {
    if (!hasSelection(lists.routeEntries, index)) return;
    ShellState& shell = context.settings.shell;
    lists.routeSelection = index;
    const std::string& entry = lists.routeEntries[index];
    if (isFolderEntry(entry)) {
        // A folder entry only takes the selection; it opens when it is activated.
        shell.routeKind = RouteKind::None;
        lists.selectEnabled = false;
        return;
    }
    shell.routeKind = routeKindOf(entry);
    shell.selectedRouteFile = entry;
    updateSelectButton(context, lists);
}

bool activateRouteEntry(AppContext& context, FileLists& lists, int index) {
    if (!hasSelection(lists.routeEntries, index)) return false;
    const std::string entry = lists.routeEntries[index];
    if (!isFolderEntry(entry)) {
        selectRouteEntry(context, lists, index);
        return false;
    }
    ShellState& shell = context.settings.shell;
    // The folder name stands between the leading "  (" and the closing ")".
    const std::string name = entry.size() > 4 ? entry.substr(3, entry.size() - 4) : std::string();
    bool opened = false;
    if (name == "..") {
        shell.browseFolder = folderAbove(shell.browseFolder);
        opened = fillRouteList(lists, shell.browseFolder);
    } else if (name == ".") {
        opened = fillRouteList(lists, shell.browseFolder);
    } else {
        const std::string path = folderAndName(shell.browseFolder, name);
        if (path.size() <= PathMaxLength && folderExists(path) && fillRouteList(lists, path)) {
            shell.browseFolder = path;
            opened = true;
        }
    }
    if (!opened) lists.routeSelection = index;
    shell.routeKind = RouteKind::None;
    lists.selectEnabled = false;
    return opened;
}

bool isSecondClickOfActivation(long long millisecondsSinceActivation,
                               long long doubleClickInterval) {
    return millisecondsSinceActivation >= 0 && millisecondsSinceActivation < doubleClickInterval;
}

void selectTrainEntry(AppContext& context, FileLists& lists, int index) {
    if (!hasSelection(lists.trainEntries, index)) return;
    lists.trainSelection = index;
    context.settings.shell.selectedTrain = lists.trainEntries[index];
    updateSelectButton(context, lists);
}

}  // namespace zendrik
