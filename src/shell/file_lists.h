// The two lists of the main window as plain data: the route list (route files and sub-folders of
// the browsed folder, with the folder line above it) and the train list (sub-folders of the train
// folder that hold a train.dat), how they are filled from a folder listing, what a selection in
// either list does to the shell state, and when Select may be pressed. The window only shows
// these entries and forwards the user's clicks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zendrik {

struct AppContext;

// A list or entry index that stands for "nothing selected".
inline constexpr int NoSelection = -1;
// Entry names longer than this are left out of both lists.
inline constexpr std::size_t ListEntryNameMaxLength = 259;
// The temporary route file, kept out of the route list (its first characters are compared).
inline constexpr std::string_view TemporaryRouteFileName = "qeltemp.csv";
// Sub-folders appear in the route list as two blanks and the name in parentheses.
inline constexpr const char* FolderEntryFormat = "  (%s)";

struct FileLists {
    std::vector<std::string> routeEntries;  // in the list's sorted order
    std::string folderLine;                 // the folder shown above the route list
    std::vector<std::string> trainEntries;  // in the list's sorted order
    int routeSelection = NoSelection;
    int trainSelection = NoSelection;
    bool selectEnabled = false;
};

struct EntryColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const EntryColour&) const = default;
};

// True when the name ends in ".rw", ".csv" or ".kvt" (letters in any case) after at least one
// more character.
bool isRouteFileName(std::string_view name);
// True for the "  (%s)" entries of sub-folders (and of "..").
bool isFolderEntry(std::string_view entry);
std::string folderEntryText(std::string_view folderName);
// The background of a route list entry, by its last character.
EntryColour routeEntryColour(std::string_view entry);

// Fills the route list and the folder line from the folder. False, with the list and the line
// left as they were, when the folder cannot be opened. The selection is lost.
bool fillRouteList(FileLists& lists, const std::string& folder);
// Fills the train list with the sub-folders of trainFolder that hold a train.dat. False, with the
// list left as it was, when the folder cannot be opened. The selection is lost.
bool fillTrainList(FileLists& lists, const std::string& trainFolder);

// The lists as the main window shows them when it is created: the browsed folder and the trains.
FileLists openFileLists(AppContext& context);
// The lists after the Configure dialog: both refilled from the configured folders (a folder that
// cannot be opened leaves its list empty), browsing starts again at the route folder, Select off.
void refillAfterConfigure(AppContext& context, FileLists& lists);

// A selection moved onto a route list entry (by a click or the arrow keys): a route file becomes
// the selected route with its kind; a folder entry is only marked, with no route kind and Select
// off. Selecting never changes the folder, so the arrow keys can walk the whole list.
void selectRouteEntry(AppContext& context, FileLists& lists, int index);
// An activated route list entry (a single click on a folder entry, Enter, a double click): a
// folder entry opens its folder (".." the one above) and refills the list, which then has no
// selection; a route file is selected as above. True when a folder was opened.
bool activateRouteEntry(AppContext& context, FileLists& lists, int index);
// Whether a mouse press that follows a click that opened a folder is the second click of the
// same double click, and must not act on the refilled list.
bool isSecondClickOfActivation(long long millisecondsSinceActivation,
                               long long doubleClickInterval);
// A click on a train list entry: it becomes the selected train.
void selectTrainEntry(AppContext& context, FileLists& lists, int index);

// The folder above the given one, as the ".." entry leads there. On Windows a drive root (or a
// folder without any backslash) stays as it is; elsewhere the platform layer finds the parent,
// a root stays a root and a relative folder of one part stays as it is.
std::string folderAbove(std::string_view folder);
// The Windows rule: cut at the last backslash, keeping the backslash of a drive root.
std::string folderAboveOnDrive(std::string_view folder);

}  // namespace zendrik
