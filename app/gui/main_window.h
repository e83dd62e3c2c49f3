// The main window "Zendrik 10.1": the folder line, the route list on coloured backgrounds, the
// train list, the Select button and the menu. It mirrors the shell's FileLists and runs the run
// sequence as its RunPlatform: the Starting options dialog, a progress bar over the folder line,
// the detached start of the simulator and the close request.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

#include "model/run_report.h"
#include "shell/file_lists.h"
#include "shell/run_sequence.h"

namespace zendrik {

struct AppContext;

// The outer size of the window, and the height of every route list item, in pixels.
inline constexpr int MainWindowWidth = 640;
inline constexpr int MainWindowHeight = 460;
inline constexpr int RouteItemHeight = 16;

class MainWindow : public QMainWindow, public RunPlatform {
  public:
    explicit MainWindow(AppContext& context);

    QLabel* folderLine() const { return folderLine_; }
    QListWidget* routeList() const { return routeList_; }
    QListWidget* trainList() const { return trainList_; }
    QPushButton* selectButton() const { return select_; }
    QPushButton* trackPlanButton() const { return trackPlan_; }
    // The report of the last run, when there was one.
    const RunReport* lastReport() const { return hasReport_ ? &lastReport_ : nullptr; }
    QProgressBar* progressBar() const { return progress_; }
    const FileLists& lists() const { return lists_; }

    // The menu commands.
    void configure();
    void about();
    // Reads the selected route and shows its Track plan view, with the last run's path when
    // that run was on this route.
    void showTrackPlan();

    StartAction showStartingOptions() override;
    std::unique_ptr<ProgressSink> createProgress() override;
    bool startProgram(const std::vector<std::string>& arguments) override;
    void requestClose() override;

  private:
    // Shows the lists' entries (again when repopulate is set), selections and the Select state.
    void showLists(bool repopulate = false);
    void routeSelectionChanged();
    void trainSelectionChanged();
    void routeDoubleClicked();
    void trainDoubleClicked();
    void runAndReport();

    AppContext& context_;
    FileLists lists_;
    std::vector<std::string> shownRouteEntries_;
    std::vector<std::string> shownTrainEntries_;
    bool showing_ = false;
    QLabel* folderLine_ = nullptr;
    QListWidget* routeList_ = nullptr;
    QListWidget* trainList_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* trackPlan_ = nullptr;
    RunReport lastReport_;
    bool hasReport_ = false;
    QProgressBar* progress_ = nullptr;
};

}  // namespace zendrik
