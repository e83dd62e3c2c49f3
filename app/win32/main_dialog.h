// The main window "Zendrik 10.1" as a modeless resource dialog: the folder line and Select on
// top, the route list on coloured backgrounds (or a hint when there is no route folder to show)
// beside the train list, and a status row with the progress of a run and the line that says what
// it wrote, with "Open chart" and "Show folder". It mirrors the shell's FileLists; a run works on
// a worker thread that reaches the window by posted messages (progress, the end) and sent ones
// (the boxes, through WindowThreadUserInterface), while the window stays responsive with its
// controls disabled.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dialogs.h"
#include "shell/file_lists.h"
#include "shell/run_outcome.h"
#include "shell/run_progress.h"
#include "shell/run_sequence.h"
#include "win32_support.h"

namespace zendrik {

struct AppContext;

// The starting outer size of the window and the height of a route list item, in 96-dpi pixels.
inline constexpr int MainWindowWidth = 640;
inline constexpr int MainWindowHeight = 460;
inline constexpr int RouteItemHeight = 16;

// Posted by the worker: the progress changed (percent in wParam), the run is over.
inline constexpr UINT RunProgressMessage = WM_APP + 1;
inline constexpr UINT RunFinishedMessage = WM_APP + 2;
// Posted by the worker: a line for the status line (showStatus).
inline constexpr UINT RunStatusMessage = WM_APP + 4;

class MainDialog : public RunPlatform, private ProgressDisplay {
  public:
    explicit MainDialog(AppContext& context);
    ~MainDialog() override;
    MainDialog(const MainDialog&) = delete;
    MainDialog& operator=(const MainDialog&) = delete;

    // Creates the window (not yet shown); null when it cannot be created.
    HWND create();
    HWND window() const { return window_; }
    bool isRunning() const { return worker_.joinable(); }
    const FileLists& lists() const { return lists_; }
    const RunOutcome& outcome() const { return outcome_; }
    // How "Open chart" and "Show folder" open a file or folder, and how Browse picks one (the
    // system's unless a test puts something else in).
    void setOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    void setFolderPicker(FolderPicker picker) { picker_ = std::move(picker); }

    INT_PTR handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    StartAction showStartingOptions() override;
    std::unique_ptr<ProgressSink> createProgress() override;
    // A line about the start from the worker thread; the window's thread shows it.
    void showStatus(std::string_view text) override;
    void requestClose() override;
    bool confirmNoTrack(const std::string& warning, bool beforeStart) override;

  private:
    void showProgress(std::string_view stageName, int percent) override;
    void initialise();
    void layOut();
    void showLists(bool repopulate = false);
    void command(int id, int notification);
    void routeListChanged(int notification);
    void trainListChanged(int notification);
    void activateRoute(int index, bool byMouse);
    void enterPressed();
    void configure();
    void showRouteInformation();
    void showTrainInformation();
    void runSelected();
    void setRunning(bool running);
    void runFinished();
    void setStatusLine(const std::string& text);
    void saveDesktopSettings();
    void close();
    void drawRouteItem(const DRAWITEMSTRUCT& item) const;
    HWND item(int id) const { return GetDlgItem(window_, id); }

    AppContext& context_;
    FileLists lists_;
    std::vector<std::string> shownRouteEntries_;
    std::vector<std::string> shownTrainEntries_;
    bool showing_ = false;
    HWND window_ = nullptr;
    HWND tooltip_ = nullptr;
    HICON largeIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HACCEL accelerators_ = nullptr;
    OwnedFont boldFont_;
    // The message time of the click that opened a folder: the second click of the same double
    // click must not act on the refilled list.
    LONG activationTime_ = 0;
    bool activatedByMouse_ = false;

    std::thread worker_;
    RunOutcome outcome_{StartAction::Cancel};
    std::atomic<bool> closeAfterRun_ = false;
    std::mutex progressMutex_;
    std::string progressStage_;
    std::string startStatus_;
    std::wstring folderTip_;
    std::wstring statusTip_;
    std::function<void(const std::string&)> opener_;
    FolderPicker picker_;

    friend bool handleMessage(MainDialog& dialog, MSG& message);
};

// One message of the program's loop: the menu's keys, Enter in the lists (which the dialog manager
// would give to the default button), the dialog keys, then the window procedures.
bool handleMessage(MainDialog& dialog, MSG& message);
// Runs the program's message loop until the window is gone.
int runMessageLoop(MainDialog& dialog);

}  // namespace zendrik
