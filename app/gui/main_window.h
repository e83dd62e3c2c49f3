// The main window "Zendrik 10.1": the folder line and Select on top, the route list on coloured
// backgrounds beside the train list (each list, when its folder is not set or missing, replaced
// by a hint that offers Configure), and a status bar that says after every run what it wrote,
// with "Open chart" and "Show folder". It mirrors the shell's FileLists; a run works on a worker
// thread (the window stays responsive, its controls disabled) and reaches the window only
// through RunPlatform and the progress.
#pragma once

#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

#include "elided_label.h"
#include "model/run_report.h"
#include "shell/file_lists.h"
#include "shell/run_progress.h"
#include "shell/run_sequence.h"

namespace zendrik {

struct AppContext;

// What a list area shows when its folder is not set or missing: the text and a Configure button.
struct HintPage {
    QLabel* text = nullptr;
    QPushButton* configure = nullptr;
};

// The starting outer size of the window, and the height of every route list item, in pixels.
inline constexpr int MainWindowWidth = 640;
inline constexpr int MainWindowHeight = 460;
inline constexpr int RouteItemHeight = 16;

class MainWindow : public QMainWindow, public RunPlatform, private ProgressDisplay {
  public:
    explicit MainWindow(AppContext& context);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    ElidedLabel* folderLine() const { return folderLine_; }
    QListWidget* routeList() const { return routeList_; }
    QListWidget* trainList() const { return trainList_; }
    QPushButton* selectButton() const { return select_; }
    QProgressBar* progressBar() const { return progress_; }
    ElidedLabel* statusLine() const { return statusLine_; }
    QPushButton* openChartButton() const { return openChart_; }
    QPushButton* showFolderButton() const { return showFolder_; }
    // The hints shown instead of the route list and the train list, and their buttons that
    // open Configure.
    QLabel* routeHint() const { return routeHint_.text; }
    QPushButton* hintConfigureButton() const { return routeHint_.configure; }
    QLabel* trainHint() const { return trainHint_.text; }
    QPushButton* trainHintConfigureButton() const { return trainHint_.configure; }
    const FileLists& lists() const { return lists_; }
    // While a run or the reading for the Track plan works on the worker thread.
    bool isRunning() const { return worker_ != nullptr; }
    // How "Open chart" and "Show folder" open a file or folder (the system's browser or file
    // manager unless a test puts something else in).
    void setUrlOpener(std::function<void(const QUrl&)> opener) { urlOpener_ = std::move(opener); }

    // The menu commands.
    void configure();
    // Reads the selected route on the worker thread (the progress shown, the controls disabled)
    // and then shows its Track plan view, with the last run's path when that run was on this
    // route.
    void showTrackPlan();
    QPushButton* trackPlanButton() const { return trackPlan_; }
    const RunReport* lastReport() const { return hasReport_ ? &report_ : nullptr; }
    void about();
    void showRouteInformation();
    void showTrainInformation();
    // What Select does: the Starting options, then the run on the worker thread.
    void runSelected();

    StartAction showStartingOptions() override;
    std::unique_ptr<ProgressSink> createProgress() override;
    // Standard error, for a player who started the program from a terminal, and the window's
    // status line.
    void showStatus(std::string_view text) override;
    void requestClose() override;
    bool confirmNoTrack(const std::string& warning, bool beforeStart) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void showProgress(std::string_view stageName, int percent) override;
    // Shows the lists' entries (again when repopulate is set), selections and the Select state.
    void showLists(bool repopulate = false);
    void routeSelectionChanged();
    void trainSelectionChanged();
    void activateRoute(int row);
    void routeDoubleClicked();
    // Runs work on the worker thread with the window's controls disabled and the progress
    // shown; afterwards runs on the window's thread once the work has ended.
    void startOnWorker(std::function<void()> work, std::function<void()> afterwards);
    void setRunning(bool running);
    void workFinished();
    // The status line, its buttons and the report after a run.
    void showOutcome();
    void saveDesktopSettings();

    AppContext& context_;
    FileLists lists_;
    std::vector<std::string> shownRouteEntries_;
    std::vector<std::string> shownTrainEntries_;
    bool showing_ = false;
    // The time stamp of the mouse release that opened a folder: the second click of the same
    // double click must not act on the refilled list.
    unsigned long long activationTime_ = 0;
    bool activatedByMouse_ = false;
    unsigned long long lastReleaseTime_ = 0;

    std::unique_ptr<QThread> worker_;
    std::function<void()> afterWork_;
    RunOutcome outcome_{StartAction::Cancel};
    // What the last run changed, and whether there was one; the Track plan draws its path.
    RunReport report_;
    bool hasReport_ = false;
    std::atomic<bool> closeAfterRun_ = false;
    std::function<void(const QUrl&)> urlOpener_;

    ElidedLabel* folderLine_ = nullptr;
    QStackedWidget* routeArea_ = nullptr;
    QListWidget* routeList_ = nullptr;
    HintPage routeHint_;
    QStackedWidget* trainArea_ = nullptr;
    QListWidget* trainList_ = nullptr;
    HintPage trainHint_;
    QPushButton* select_ = nullptr;
    QPushButton* trackPlan_ = nullptr;
    QProgressBar* progress_ = nullptr;
    ElidedLabel* statusLine_ = nullptr;
    QPushButton* openChart_ = nullptr;
    QPushButton* showFolder_ = nullptr;
};

}  // namespace zendrik
