/*
 * Builds the main window and keeps its two list widgets in step with lists_. A selection, a click
 * on a folder or the Enter key goes to a shell function that updates lists_, and showLists then
 * redraws from it, with showing_ set so that the redraw is not taken for user input. Runs and
 * Track plan readings go through startOnWorker; when the thread finishes, workFinished runs the
 * stored follow-up on the window's thread. Meanwhile the worker reaches the progress bar and
 * status line through queued calls. A non-null worker_ is what marks work in progress.
 */
#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyleHints>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cstdio>

#include "configure_dialog.h"
#include "information_dialogs.h"
#include "model/run_report_text.h"
#include "qt_text.h"
#include "shell/app_context.h"
#include "shell/desktop_settings.h"
#include "shell/route_list_hint.h"
#include "shell/run_reporting.h"
#include "start_options_dialog.h"
#include "track_plan_view.h"

namespace zendrik {

namespace {

// The frame that marks the selected route, whichever list has the focus.
const QColor SelectionFrame(0, 84, 166);
// The inset of one pixel in paint is half this width; change both together or the frame is cut off
// at the row's edge.
constexpr int SelectionFrameWidth = 2;
constexpr int SelectWidth = 110;

// Route list items: the background by the entry's kind, the text two pixels in and centred;
// the selected entry keeps its colour inside a solid frame, with a dotted frame for the focus.
class RouteItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is fixed whatever the font, which keeps the rows equal as makeList's uniform item
    // sizes require.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), RouteItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        // The colour comes from the entry's text, so the item needs no extra data role.
        const EntryColour colour = routeEntryColour(fromPathText(text));
        const QRect rect = option.rect;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // The view paints its rows with one painter; without save and restore the clip, pen and
        // font would carry over to the next row.
        painter->save();
        painter->fillRect(rect, QColor(colour.red, colour.green, colour.blue));
        painter->setPen(Qt::black);
        QFont font = option.font;
        font.setBold(selected);
        painter->setFont(font);
        const int textHeight = option.fontMetrics.height();
        // QRect::bottom() is the last pixel inside, hence the + 1. A row from 0 to 15 with text 12
        // high gives (0 + 15 + 1 - 12) / 2 = 2, so two pixels stay free above and below.
        const int y = (rect.top() + rect.bottom() + 1 - textHeight) / 2;
        painter->setClipRect(rect);
        const QRect textRect(rect.left() + 4, y, rect.width() - 8, textHeight);
        // The text is shortened with the metrics of the font in use: the bold font of a selected
        // row is usually wider than option.font.
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
        if (selected) {
            QPen frame(SelectionFrame);
            frame.setWidth(SelectionFrameWidth);
            frame.setJoinStyle(Qt::MiterJoin);
            painter->setPen(frame);
            painter->setBrush(Qt::NoBrush);
            // The pen is centred on the outline. In a row of 100 by 16 the rectangle becomes 98 by
            // 14 at (1, 1), and its two-pixel line covers pixels 0 and 1 on the left and 98 and 99
            // on the right, just inside the row.
            painter->drawRect(rect.adjusted(1, 1, -1, -1));
        }
        if (option.state & QStyle::State_HasFocus) {
            QPen pen(Qt::black);
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            // In the same row the dots lie on pixel 3 at the left and 96 at the right, which
            // leaves one pixel between them and the selection frame.
            painter->drawRect(rect.adjusted(3, 3, -4, -4));
        }
        painter->restore();
    }
};

QListWidget* makeList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    // The selection handlers read only the first selected item, so they depend on single
    // selection.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view may then take one item's size for all of them, so items of different heights must
    // not be added.
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::Box);
    list->setFrameShadow(QFrame::Plain);
    list->setTextElideMode(Qt::ElideRight);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    // The train list keeps its selection visible when the route list has the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(palette);
    return list;
}

// The page a list area shows instead of its list: the hint in the middle, Configure under it.
QWidget* makeHintPage(QWidget* parent, HintPage& page) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(frame);
    page.text = new QLabel(frame);
    page.text->setWordWrap(true);
    page.text->setAlignment(Qt::AlignCenter);
    page.configure = new QPushButton(QStringLiteral("Configure\u2026"), frame);
    layout->addStretch();
    layout->addWidget(page.text);
    layout->addWidget(page.configure, 0, Qt::AlignHCenter);
    layout->addStretch();
    return frame;
}

// The type is checked first because the cast is valid only for key events. Key_Enter is the key on
// the numeric keypad.
bool isEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// Creates all widgets, then connects them, then loads the lists. The order matters: showLists uses
// every widget made here, and it needs lists_ opened and the saved settings restored into it.
MainWindow::MainWindow(AppContext& context)
    : context_(context), urlOpener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setWindowTitle(QStringLiteral("Zendrik 10.1"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/zendrik.svg")));

    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Menu"));
    menu->addAction(QStringLiteral("&Configure"), this, &MainWindow::configure);
    menu->addAction(QStringLiteral("&About"), this, &MainWindow::about);
    menu->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
    QMenu* information = menuBar()->addMenu(QStringLiteral("&Information"));
    information->addAction(QStringLiteral("&Route information"), QKeySequence(Qt::CTRL | Qt::Key_R),
                           this, &MainWindow::showRouteInformation);
    information->addAction(QStringLiteral("&Train information"), QKeySequence(Qt::CTRL | Qt::Key_T),
                           this, &MainWindow::showTrainInformation);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout;
    folderLine_ = new ElidedLabel(client);
    select_ = new QPushButton(QStringLiteral("Select"), client);
    select_->setFixedWidth(SelectWidth);
    select_->setDefault(true);
    // Select and Track plan stay disabled until showLists sets them from the lists and the
    // settings.
    select_->setEnabled(false);
    trackPlan_ = new QPushButton(QStringLiteral("Track plan"), client);
    trackPlan_->setFixedWidth(SelectWidth);
    trackPlan_->setEnabled(false);
    connect(trackPlan_, &QPushButton::clicked, this, &MainWindow::showTrackPlan);
    top->addWidget(folderLine_, 1);
    top->addWidget(trackPlan_);
    top->addWidget(select_);
    layout->addLayout(top);

    auto* lists = new QHBoxLayout;
    lists->setSpacing(18);
    routeArea_ = new QStackedWidget(client);
    routeList_ = makeList(routeArea_);
    routeList_->setItemDelegate(new RouteItemDelegate(routeList_));
    // The list must be added before the hint page: showLists switches between them by index, 0 for
    // the list and 1 for the hint.
    routeArea_->addWidget(routeList_);
    routeArea_->addWidget(makeHintPage(routeArea_, routeHint_));
    trainArea_ = new QStackedWidget(client);
    trainList_ = makeList(trainArea_);
    trainArea_->addWidget(trainList_);
    trainArea_->addWidget(makeHintPage(trainArea_, trainHint_));
    lists->addWidget(routeArea_, 2);
    lists->addWidget(trainArea_, 1);
    layout->addLayout(lists, 1);

    // The status bar: the progress of a run, then the line that says what the run did.
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setTextVisible(true);
    progress_->setMinimumWidth(260);
    progress_->hide();
    statusLine_ = new ElidedLabel(this);
    openChart_ = new QPushButton(QStringLiteral("Open chart"), this);
    showFolder_ = new QPushButton(QStringLiteral("Show folder"), this);
    openChart_->hide();
    showFolder_->hide();
    statusBar()->addWidget(progress_);
    statusBar()->addWidget(statusLine_, 1);
    statusBar()->addPermanentWidget(openChart_);
    statusBar()->addPermanentWidget(showFolder_);
    statusBar()->setSizeGripEnabled(true);

    connect(routeList_, &QListWidget::itemSelectionChanged, this,
            &MainWindow::routeSelectionChanged);
    connect(trainList_, &QListWidget::itemSelectionChanged, this,
            &MainWindow::trainSelectionChanged);
    // A single click opens folder entries only; on a route it does no more than the selection
    // already did. The flag must be set before activateRoute, which reads it to note the time of
    // the click.
    connect(routeList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = routeList_->row(item);
        if (isFolderEntry(fromPathText(item->text()))) {
            activatedByMouse_ = true;
            activateRoute(row);
        }
    });
    connect(routeList_, &QListWidget::itemDoubleClicked, this, &MainWindow::routeDoubleClicked);
    connect(trainList_, &QListWidget::itemDoubleClicked, this, &MainWindow::showTrainInformation);
    connect(select_, &QPushButton::clicked, this, &MainWindow::runSelected);
    connect(routeHint_.configure, &QPushButton::clicked, this, &MainWindow::configure);
    connect(trainHint_.configure, &QPushButton::clicked, this, &MainWindow::configure);
    // The path is read from outcome_ at the click, so the button follows the latest run. With the
    // working directory /home/a and the output path out/chart, this opens /home/a/out/chart and
    // Show folder opens /home/a/out.
    connect(openChart_, &QPushButton::clicked, this, [this] {
        urlOpener_(
            QUrl::fromLocalFile(QFileInfo(pathText(outcome_.outputPath)).absoluteFilePath()));
    });
    connect(showFolder_, &QPushButton::clicked, this, [this] {
        urlOpener_(QUrl::fromLocalFile(QFileInfo(pathText(outcome_.outputPath)).absolutePath()));
    });
    // Key events arrive at the list itself but mouse events at its viewport, so the route list
    // needs the filter on both.
    routeList_->installEventFilter(this);
    routeList_->viewport()->installEventFilter(this);
    trainList_->installEventFilter(this);

    lists_ = openFileLists(context_);
    restoreDesktopSettings(context_, lists_, readDesktopSettings(context_));
    showLists(true);
    resize(MainWindowWidth, MainWindowHeight);
}

// The work uses this window's members, and destroying a QThread that still runs ends the program,
// so the thread has to finish first.
MainWindow::~MainWindow() {
    if (worker_) worker_->wait();
}

// Makes the widgets match lists_. Clearing a list or setting its row emits selection signals;
// showing_ makes the two selection handlers ignore them, as they would otherwise change lists_ in
// the middle of the redraw.
void MainWindow::showLists(bool repopulate) {
    showing_ = true;
    folderLine_->setFullText(pathText(lists_.folderLine));
    const auto fill = [repopulate](QListWidget* list, const std::vector<std::string>& entries,
                                   const std::vector<std::string>& shownEntries) {
        // Unchanged entries keep their items. This matters after a selection: clear() would delete
        // the item whose signal is still being handled, and lose the scroll position.
        if (!repopulate && entries == shownEntries) return;
        list->clear();
        for (const std::string& entry : entries) {
            auto* item = new QListWidgetItem(pathText(entry), list);
            item->setToolTip(item->text().trimmed());
        }
    };
    fill(routeList_, lists_.routeEntries, shownRouteEntries_);
    fill(trainList_, lists_.trainEntries, shownTrainEntries_);
    const auto select = [](QListWidget* list, int row) {
        if (row == NoSelection) {
            list->setCurrentRow(-1, QItemSelectionModel::Clear);
        } else if (list->currentRow() != row || !list->item(row)->isSelected()) {
            list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        }
    };
    select(routeList_, lists_.routeSelection);
    select(trainList_, lists_.trainSelection);
    select_->setEnabled(lists_.selectEnabled);
    trackPlan_->setEnabled(context_.settings.shell.routeKind != RouteKind::None);
    // Remembered for the comparison at the next call, so this has to come after both fills.
    shownRouteEntries_ = lists_.routeEntries;
    shownTrainEntries_ = lists_.trainEntries;

    const auto showHint = [](QStackedWidget* area, const HintPage& page, const ListHint& hint) {
        page.text->setText(displayText(hint.text));
        page.configure->setVisible(hint.offersConfigure);
        // An empty hint text means that the list itself is shown.
        area->setCurrentIndex(hint.text.empty() ? 0 : 1);
    };
    showHint(routeArea_, routeHint_, routeListHint(context_));
    showHint(trainArea_, trainHint_, trainListHint(context_));
    showing_ = false;
}

// An emptied selection is ignored, so lists_ keeps its last one and the next showLists brings it
// back.
void MainWindow::routeSelectionChanged() {
    if (showing_) return;
    const QList<QListWidgetItem*> selected = routeList_->selectedItems();
    if (selected.isEmpty()) return;
    selectRouteEntry(context_, lists_, routeList_->row(selected.front()));
    showLists();
}

void MainWindow::trainSelectionChanged() {
    if (showing_) return;
    const QList<QListWidgetItem*> selected = trainList_->selectedItems();
    if (selected.isEmpty()) return;
    selectTrainEntry(context_, lists_, trainList_->row(selected.front()));
    showLists();
}

// Opens the entry at row and shows the result. For a mouse click the time of the release is kept,
// which eventFilter needs to recognise the second click; if nothing was opened the flag is
// dropped, so that later clicks are not swallowed.
void MainWindow::activateRoute(int row) {
    if (activatedByMouse_) activationTime_ = lastReleaseTime_;
    const bool opened = activateRouteEntry(context_, lists_, row);
    if (!opened) activatedByMouse_ = false;
    showLists();
    // The keyboard goes on from the top of the new list.
    if (opened && routeList_->count() > 0)
        routeList_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void MainWindow::routeDoubleClicked() {
    if (context_.settings.shell.routeKind == RouteKind::None) return;
    showRouteInformation();
}

// The controls are disabled during work, but this method is public and can be called directly, so
// it checks for itself.
void MainWindow::showRouteInformation() {
    if (isRunning() || context_.settings.shell.routeKind == RouteKind::None) return;
    RouteInformationDialog dialog(context_, this);
    dialog.exec();
}

void MainWindow::showTrainInformation() {
    if (isRunning() || lists_.trainSelection == NoSelection) return;
    TrainInformationDialog dialog(context_, this);
    dialog.exec();
}

// Runs before the list handles the event; returning true keeps the event from the list.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == routeList_->viewport()) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::MouseButtonRelease) {
            const auto time = static_cast<const QMouseEvent*>(event)->timestamp();
            // Swallow the rest of the double click whose first click opened a folder.
            if (activatedByMouse_ && isSecondClickOfActivation(
                                         static_cast<long long>(time - activationTime_),
                                         QGuiApplication::styleHints()->mouseDoubleClickInterval()))
                return true;
            // An event that gets through ends the guard. A release is timed here first; the list
            // then handles it and emits itemClicked, which may set the guard again with this time.
            activatedByMouse_ = false;
            if (type == QEvent::MouseButtonRelease) lastReleaseTime_ = time;
        }
        return false;
    }
    if ((watched == routeList_ || watched == trainList_) && isEnterKey(event)) {
        // The row can index routeEntries because showLists adds one item for each entry, in the
        // same order. Enter in the train list skips the folder test and acts as Select.
        const int row = routeList_->currentRow();
        if (watched == routeList_ && row >= 0 &&
            isFolderEntry(lists_.routeEntries[static_cast<std::size_t>(row)])) {
            activatedByMouse_ = false;
            activateRoute(row);
        } else if (select_->isEnabled()) {
            runSelected();
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showTrackPlan() {
    if (isRunning() || context_.settings.shell.routeKind == RouteKind::None) return;
    // A long route takes a while to read: the worker reads it while the window shows the
    // progress, then the view opens (unless the window was closed meanwhile).
    auto plan = std::make_shared<TrackPlan>();
    auto made = std::make_shared<bool>(false);
    // Points at report_, or is null without a successful last run. It stays valid while the worker
    // reads it, since runSelected refuses to start during other work.
    const RunReport* report = lastReport();
    startOnWorker(
        [this, plan, made, report] {
            const std::unique_ptr<ProgressSink> progress = createProgress();
            *made = makeRoutePlan(context_, progress.get(), report, *plan);
        },
        [this, plan, made] {
            if (!*made || closeAfterRun_) return;
            TrackPlanView view(*plan, this);
            view.exec();
        });
}

void MainWindow::configure() {
    if (isRunning()) return;
    {
        ConfigureDialog dialog(context_, this);
        dialog.exec();
    }
    refillAfterConfigure(context_, lists_);
    showLists(true);
    saveDesktopSettings();
}

void MainWindow::about() {
    AboutDialog dialog(this);
    dialog.exec();
}

// Shows the starting options on the window's thread and starts the worker only when they were not
// cancelled. The old status and its buttons go first, so nothing of the previous run shows beside
// the new progress.
void MainWindow::runSelected() {
    if (isRunning() || !select_->isEnabled()) return;
    const StartAction action = showStartingOptions();
    if (action == StartAction::Cancel) return;
    statusLine_->setFullText(QString());
    openChart_->hide();
    showFolder_->hide();
    // Taken before the run can draw random numbers, so the report holds the state the run started
    // from.
    const std::uint32_t seed = context_.random.state();
    startOnWorker(
        [this, action, seed] {
            // The window touches the settings only after the run: its controls are disabled.
            report_ = RunReport{};
            report_.seed = seed;
            outcome_ = runAction(context_, action, *this, report_);
        },
        [this] { showOutcome(); });
}

// Callers must check isRunning() first: replacing worker_ would destroy a running thread. The
// follow-up is stored and the signal connected before start(), so even work that ends at once is
// not missed.
void MainWindow::startOnWorker(std::function<void()> work, std::function<void()> afterwards) {
    setRunning(true);
    afterWork_ = std::move(afterwards);
    worker_.reset(QThread::create(std::move(work)));
    connect(worker_.get(), &QThread::finished, this, &MainWindow::workFinished);
    worker_->start();
}

// The status bar is not disabled: Open chart and Show folder, if visible, still work while a Track
// plan is read. runSelected hides them itself.
void MainWindow::setRunning(bool running) {
    centralWidget()->setEnabled(!running);
    menuBar()->setEnabled(!running);
    progress_->setVisible(running);
    if (running) {
        progress_->setValue(0);
        progress_->setFormat(QString());
    }
}

// Runs on the window's thread, where the queued finished signal is delivered. That signal is
// emitted just before the thread ends, so wait() must come before the object is deleted.
void MainWindow::workFinished() {
    worker_->wait();
    worker_.reset();
    setRunning(false);
    // Moved out before the call, so that a follow-up which starts new work can store its own
    // function. By then worker_ is null and isRunning() is false, so it may also open dialogs.
    const std::function<void()> afterwards = std::move(afterWork_);
    afterWork_ = nullptr;
    afterwards();
    saveDesktopSettings();
    // isRunning() is now false, so closeEvent accepts this close.
    if (closeAfterRun_) close();
}

void MainWindow::showOutcome() {
    statusLine_->setFullText(displayText(runStatusLine(outcome_)));
    // After a run that did not succeed lastReport() gives null, and the Track plan is drawn
    // without a path.
    hasReport_ = outcome_.succeeded();
    // The whole report of the run on hovering over the status line; Track plan shows its path.
    statusLine_->setToolTip(hasReport_ ? displayText(runReportText(report_)) : QString());
    openChart_->setVisible(hasChartToOpen(outcome_));
    showFolder_->setVisible(hasFolderToShow(outcome_));
}

void MainWindow::showProgress(std::string_view stageName, int percent) {
    // Converted to a QString here because the view may be gone when the queued call runs.
    // QProgressBar replaces %p with the percentage: stage Reading at 40 shows as Reading 40%.
    const QString format = displayText(stageName) + QStringLiteral(" %p%");
    QMetaObject::invokeMethod(
        this,
        [this, format, percent] {
            progress_->setFormat(format);
            progress_->setValue(percent);
        },
        Qt::QueuedConnection);
}

void MainWindow::saveDesktopSettings() {
    // The settings file is a convenience: a failed write must not stop the program.
    if (!writeDesktopSettings(context_, desktopSettingsOf(context_, lists_))) return;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (isRunning()) {
        // A run cannot be stopped halfway; the window closes when it ends.
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    saveDesktopSettings();
    event->accept();
}

StartAction MainWindow::showStartingOptions() {
    StartOptionsDialog dialog(context_, this);
    return dialog.run();
}

// ProgressDisplay is a private base, so the conversion has to be made inside the class;
// make_unique could not do it.
std::unique_ptr<ProgressSink> MainWindow::createProgress() {
    return std::make_unique<RunProgress>(static_cast<ProgressDisplay&>(*this));
}

void MainWindow::showStatus(std::string_view text) {
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    // Called from the run's worker thread: the status line is set on the window's own thread.
    QMetaObject::invokeMethod(
        this, [this, line = displayText(text)] { statusLine_->setFullText(line); },
        Qt::QueuedConnection);
}

// Only sets the flag, which is atomic because the worker may set it too; workFinished does the
// closing.
void MainWindow::requestClose() {
    closeAfterRun_ = true;
}

// The question goes through context_.ui, which main sets up to show its boxes on the window's
// thread.
bool MainWindow::confirmNoTrack(const std::string& warning, bool beforeStart) {
    return askBeforeStartingOnNoTrack(context_.ui, warning, beforeStart);
}

}  // namespace zendrik
