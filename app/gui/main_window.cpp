#include "main_window.h"

#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyledItemDelegate>

#include "configure_dialog.h"
#include "information_dialogs.h"
#include "model/run_report_text.h"
#include "platform/process.h"
#include "qt_text.h"
#include "shell/app_context.h"
#include "shell/run_reporting.h"
#include "start_options_dialog.h"
#include "track_plan_view.h"

namespace zendrik {

namespace {

// The client area below the menu bar holds the controls at these pixel places.
constexpr int ClientWidth = 632;
constexpr int ClientHeight = 412;

// Route list items: the background by the entry's kind, the text two pixels in and centred, and
// the selection shown by a dotted frame alone.
class RouteItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), RouteItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        const EntryColour colour = routeEntryColour(fromPathText(text));
        const QRect rect = option.rect;
        painter->save();
        painter->fillRect(rect, QColor(colour.red, colour.green, colour.blue));
        painter->setPen(Qt::black);
        painter->setFont(option.font);
        const int textHeight = option.fontMetrics.height();
        const int y = (rect.top() + rect.bottom() + 1 - textHeight) / 2;
        painter->setClipRect(rect);
        painter->drawText(QRect(rect.left() + 2, y, rect.width() - 2, textHeight),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        if (option.state & QStyle::State_Selected) {
            QPen pen(Qt::black);
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

// The progress bar of a run: it repaints at once whenever its value changes, so the window does
// not look frozen while the run holds the GUI thread.
class ProgressBarSink : public ProgressSink {
  public:
    explicit ProgressBarSink(QProgressBar*& slot, QWidget* parent) : slot_(slot) {
        bar_ = new QProgressBar(parent);
        bar_->setGeometry(5, 5, 620, 22);
        bar_->setRange(0, 100);
        bar_->setValue(0);
        bar_->setTextVisible(false);
        bar_->show();
        bar_->raise();
        bar_->repaint();
        slot_ = bar_;
    }
    ~ProgressBarSink() override {
        slot_ = nullptr;
        delete bar_;
    }
    ProgressBarSink(const ProgressBarSink&) = delete;
    ProgressBarSink& operator=(const ProgressBarSink&) = delete;

    void setRange(int low, int high) override {
        bar_->setRange(low, high);
        bar_->repaint();
    }
    void setPosition(int position) override {
        if (bar_->value() == position) return;
        bar_->setValue(position);
        bar_->repaint();
    }

  private:
    QProgressBar*& slot_;
    QProgressBar* bar_;
};

QListWidget* makeList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::Box);
    list->setFrameShadow(QFrame::Plain);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
    return list;
}

}  // namespace

MainWindow::MainWindow(AppContext& context) : context_(context) {
    setWindowTitle(QStringLiteral("Zendrik 10.1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Menu"));
    menu->addAction(QStringLiteral("&Configure"), this, &MainWindow::configure);
    menu->addAction(QStringLiteral("&About"), this, &MainWindow::about);
    menu->addAction(QStringLiteral("&Quit"), this, &QWidget::close);

    auto* client = new QWidget(this);
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    folderLine_ = new QLabel(client);
    folderLine_->setGeometry(6, 6, 380, 20);
    routeList_ = makeList(client);
    routeList_->setGeometry(6, 32, 400, 376);
    routeList_->setItemDelegate(new RouteItemDelegate(routeList_));
    trainList_ = makeList(client);
    trainList_->setGeometry(424, 32, 200, 376);
    select_ = new QPushButton(QStringLiteral("Select"), client);
    select_->setGeometry(514, 6, 110, 20);
    select_->setDefault(true);
    select_->setEnabled(false);
    trackPlan_ = new QPushButton(QStringLiteral("Track plan"), client);
    trackPlan_->setGeometry(398, 6, 110, 20);
    trackPlan_->setEnabled(false);
    connect(trackPlan_, &QPushButton::clicked, this, &MainWindow::showTrackPlan);

    connect(routeList_, &QListWidget::itemSelectionChanged, this,
            &MainWindow::routeSelectionChanged);
    connect(trainList_, &QListWidget::itemSelectionChanged, this,
            &MainWindow::trainSelectionChanged);
    connect(routeList_, &QListWidget::itemDoubleClicked, this, &MainWindow::routeDoubleClicked);
    connect(trainList_, &QListWidget::itemDoubleClicked, this, &MainWindow::trainDoubleClicked);
    connect(select_, &QPushButton::clicked, this, &MainWindow::runAndReport);

    lists_ = openFileLists(context_);
    showLists(true);
    // Where the last run's report is summed up.
    statusBar()->setSizeGripEnabled(false);
    adjustSize();
    setFixedSize(sizeHint());
}

void MainWindow::showLists(bool repopulate) {
    showing_ = true;
    folderLine_->setText(pathText(lists_.folderLine));
    const auto fill = [repopulate](QListWidget* list, const std::vector<std::string>& entries,
                                   const std::vector<std::string>& shownEntries) {
        if (!repopulate && entries == shownEntries) return;
        list->clear();
        for (const std::string& entry : entries) list->addItem(pathText(entry));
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
    shownRouteEntries_ = lists_.routeEntries;
    shownTrainEntries_ = lists_.trainEntries;
    showing_ = false;
}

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

void MainWindow::routeDoubleClicked() {
    if (context_.settings.shell.routeKind == RouteKind::None) return;
    RouteInformationDialog dialog(context_, this);
    dialog.exec();
}

void MainWindow::trainDoubleClicked() {
    TrainInformationDialog dialog(context_, this);
    dialog.exec();
}

void MainWindow::runAndReport() {
    RunReport report;
    const bool written = runSelectedRoute(context_, *this, &report);
    if (!written) return;
    lastReport_ = std::move(report);
    hasReport_ = true;
    // The report's first lines in the status line, the whole of it on hovering there.
    const std::string text = runReportText(lastReport_);
    QString summary = pathText(lastReport_.action) + QStringLiteral(": seed ") +
                      QString::number(lastReport_.seed);
    if (lastReport_.randomized) {
        int switched = 0;
        for (const PathDecision& decision : lastReport_.decisions)
            if (decision.toRail != decision.fromRail) ++switched;
        summary += QStringLiteral(", %1 path switches taken").arg(switched);
        if (lastReport_.firstTimeAsWritten >= 0)
            summary += QStringLiteral(", first time %1 -> %2")
                           .arg(pathText(reportTimeText(lastReport_.firstTimeAsWritten)),
                                pathText(reportTimeText(lastReport_.firstTimeThisRun)));
    }
    summary += QStringLiteral(" (Track plan shows the path)");
    statusBar()->showMessage(summary);
    statusBar()->setToolTip(pathText(text));
}

void MainWindow::showTrackPlan() {
    TrackPlan plan;
    bool made = false;
    {
        const std::unique_ptr<ProgressSink> progress = createProgress();
        made = makeRoutePlan(context_, progress.get(), lastReport(), plan);
    }
    if (!made) return;
    TrackPlanView view(plan, this);
    view.exec();
}

void MainWindow::configure() {
    {
        ConfigureDialog dialog(context_, this);
        dialog.exec();
    }
    refillAfterConfigure(context_, lists_);
    showLists(true);
}

void MainWindow::about() {
    AboutDialog dialog(this);
    dialog.exec();
}

StartAction MainWindow::showStartingOptions() {
    StartOptionsDialog dialog(context_, this);
    return dialog.run();
}

std::unique_ptr<ProgressSink> MainWindow::createProgress() {
    return std::make_unique<ProgressBarSink>(progress_, centralWidget());
}

bool MainWindow::startProgram(const std::vector<std::string>& arguments) {
    return startDetached(arguments);
}

void MainWindow::requestClose() {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace zendrik
