/*
 * Drives the main window and its dialogs with simulated mouse and key events and checks both what
 * they show and what they leave on disk. The fixtures build a working directory with routes,
 * trains and a configuration, run the shell's start-up on it and hand the resulting context to the
 * window. Dialogs block the click that opens them, so a test first arms an action for the dialog
 * and then clicks. Processing runs on a worker thread, so a test waits for the run to end before
 * it looks at files or messages.
 */
#include "main_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "configure_dialog.h"
#include "gui_thread_user_interface.h"
#include "information_dialogs.h"
#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "qt_text.h"
#include "qt_user_interface.h"
#include "shell/app_context.h"
#include "shell/config_file.h"
#include "shell/configure_form.h"
#include "start_options_dialog.h"
#include "startup.h"
#include "track_plan_view.h"

namespace zendrik {
namespace {

// A fresh working directory, removed with everything in it at the end of the test.
class WorkFolder {
  public:
    std::string path() const { return folder_.path().toStdString(); }
    std::string file(std::string_view name) const { return joinPath(path(), name); }
    // Makes the parent folders first, so a name such as "routes/old/old.rw" needs no preparation.
    // Returns the full path for callers that load or change the file afterwards.
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::string target = file(name);
        QDir().mkpath(QFileInfo(QString::fromStdString(target)).path());
        // An EXPECT is used because the fatal ASSERT macros can't stand in a function that returns
        // a value.
        EXPECT_TRUE(writeWholeFile(target, bytes)) << target;
        return target;
    }
    // A file that can't be read fails the test but doesn't stop it; the caller goes on with the
    // text it gets.
    std::string read(std::string_view name) const {
        std::string text;
        EXPECT_TRUE(readWholeFile(file(name), text));
        return text;
    }
    void makeFolder(std::string_view name) const {
        QDir().mkpath(QString::fromStdString(file(name)));
    }

  private:
    QTemporaryDir folder_;
};

// Saves a picture of the window. Under an X server (scripts/make-screenshots.sh runs the tests
// under Xvfb with a window manager) it is cut from the root window at the window's frame, title
// bar included, once the window manager has framed and the window painted it; elsewhere (the
// offscreen platform of ctest) the widget paints itself.
void saveScreenshot(QWidget* widget, const char* name) {
    QDir().mkpath(QStringLiteral(ZENDRIK_SCREENSHOTS));
    const QString path = QStringLiteral(ZENDRIK_SCREENSHOTS "/") + QLatin1String(name) + ".png";
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        EXPECT_TRUE(widget->grab().save(path)) << name;
        return;
    }
    // Gives the window manager half a second to frame the window and the window time to paint.
    QTest::qWait(500);
    const QRect frame = widget->frameGeometry();
    const QPixmap picture =
        widget->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    EXPECT_TRUE(picture.save(path)) << name;
}

// Runs the action on the next modal dialog once it is shown (the dialogs run their own loops).
// Lets the event loop run until the window's run has ended (false after a minute).
bool waitForRun(const MainWindow& window) {
    // The waits keep the event loop turning, which the run needs: its progress and its dialogs are
    // handled on this thread.
    for (int i = 0; i < 6000 && window.isRunning(); ++i) QTest::qWait(10);
    // Handles events still queued when the run ended, so that widgets are up to date when the test
    // looks at them.
    QApplication::processEvents();
    return !window.isRunning();
}

// Call this before the click that opens the dialog, since that click doesn't return until the
// dialog is closed. The action has to close the dialog itself, or the test hangs in the dialog's
// loop. Several actions may wait at once if they ask for different dialog types.
template <typename Dialog>
void onNextDialog(std::function<void(Dialog*)> action) {
    // The function is held by a shared pointer because it has to hand itself to the timer again
    // while it waits.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* wanted = dynamic_cast<Dialog*>(dialog);
        // A dialog of another type, or one not yet visible, is left alone and looked for again
        // after 10 ms. The action therefore never sees a half-opened dialog.
        if (wanted == nullptr || !wanted->isVisible()) {
            QTimer::singleShot(10, *poll);
            return;
        }
        action(wanted);
    };
    QTimer::singleShot(0, *poll);
}

// Later tests rely on these values: the timetable text is the route's name in the information
// dialog, the folder is the train shown there, and $chr(13) becomes a line break in the
// description.
const char* DemoRoute =
    "With Route\r\n"
    ".Comment A short demo line$chr(13)with two stations\r\n"
    ".Timetable Demo line\r\n"
    "With Train\r\n"
    ".Folder Express\r\n"
    "With Track\r\n"
    "0,.Rail 1;4;0\r\n"
    "100,.Sta Alpha;;;;;;;;;;\r\n"
    "500,.Stop 0\r\n"
    "900,.Sta Beta;;;;;;;;;;\r\n"
    "1000\r\n";

// A working directory with a route folder (a route, a template, a sub-folder) and a train
// folder with one train that has text and pictures.
class MainWindowTest : public ::testing::Test {
  protected:
    // The context takes the user interface and the working path, so both members are declared
    // before it. The files come next, and start-up is the last step because it reads the
    // configuration written just before.
    MainWindowTest() : context(ui, work.path()) {
        work.write("routes/demo.csv", DemoRoute);
        work.write("routes/hills.kvt", "#notes<>Hills in the morning#endnotes<>\r\nWith Route\r\n");
        work.write("routes/old/old.rw", "[Railway]\r\n");
        // Has no route extension and must stay out of the route list.
        work.write("routes/readme.txt", "not a route");
        // Empty train.dat files are enough here for both trains to be listed. Local gets nothing
        // else, which gives the tests a train without text or pictures.
        work.write("trains/Express/train.dat", "");
        work.write("trains/Express/train.txt", "Express train\r\nfour coaches\r\n");
        work.write("trains/Local/train.dat", "");
        // The two pictures differ in colour, so a test can tell from one pixel which file a dialog
        // loaded.
        picture(QColor(40, 90, 160))
            .save(QString::fromStdString(work.file("trains/Express/train.bmp")));
        picture(QColor(200, 60, 40))
            .save(QString::fromStdString(work.file("trains/Express/panel.bmp")));
        // The simulator's folder exists but is empty; the test that starts the simulator puts a
        // program in it.
        work.makeFolder("vorn");
        Settings settings;
        settings.config = {work.file("vorn"), work.file("routes"), work.file("trains"), ""};
        work.write(ConfigFileName, formatConfigText(settings));
        startUpShell(context);
    }

    static QImage picture(const QColor& colour) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // The text must match exactly, including the two leading blanks and the brackets of folder
    // entries such as "  (old)". When it isn't found once, the test fails; -1 then means no entry
    // at all, and with duplicates the first one is used.
    int rowOf(QListWidget* list, const char* text) const {
        const auto items = list->findItems(QLatin1String(text), Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1) << text;
        return items.isEmpty() ? -1 : list->row(items.front());
    }

    void click(QListWidget* list, const char* text, bool twice = false) {
        const int row = rowOf(list, text);
        // A fatal failure here leaves only this helper; the calling test goes on and may report
        // more failures.
        ASSERT_GE(row, 0);
        const QRect rect = list->visualItemRect(list->item(row));
        // Item views take their mouse events on the viewport, and the rectangle of an item is in
        // the viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    WorkFolder work;
    RecordingUserInterface ui;
    AppContext context;
};

TEST_F(MainWindowTest, WindowShowsTheListsAndSelectWaitsForBoth) {
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Zendrik 10.1");
    EXPECT_EQ(window.size(), QSize(MainWindowWidth, MainWindowHeight));
    EXPECT_FALSE(window.windowIcon().isNull());
    // Resizable, and the lists grow with the window.
    const int listHeight = window.routeList()->height();
    window.resize(900, 700);
    QApplication::processEvents();
    // The window is made larger than its standard size; the route list must take up more than 100
    // pixels of the added height, not leave it to empty space.
    EXPECT_GT(window.routeList()->height(), listHeight + 100);
    window.resize(MainWindowWidth, MainWindowHeight);
    QApplication::processEvents();
    EXPECT_EQ(window.folderLine()->fullText().toStdString(), work.file("routes"));
    QStringList routes;
    for (int i = 0; i < window.routeList()->count(); ++i)
        routes << window.routeList()->item(i)->text();
    // The parent entry comes first, then the folder, then the routes; readme.txt is missing
    // because it is no route.
    EXPECT_EQ(routes, (QStringList{"  (..)", "  (old)", "demo.csv", "hills.kvt"}));
    EXPECT_EQ(window.trainList()->count(), 2);
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&Menu");
    QStringList items;
    for (QAction* action : menus[0]->menu()->actions()) items << action->text();
    EXPECT_EQ(items, (QStringList{"&Configure", "&About", "&Quit"}));

    // Nothing is chosen yet. A route alone isn't enough either: the button comes on with the
    // second choice, the train.
    EXPECT_FALSE(window.selectButton()->isEnabled());
    click(window.routeList(), "hills.kvt");
    EXPECT_EQ(context.settings.shell.routeKind, RouteKind::Kvt);
    EXPECT_FALSE(window.selectButton()->isEnabled());
    click(window.trainList(), "Express");
    EXPECT_TRUE(window.selectButton()->isEnabled());
    saveScreenshot(&window, "main_window");

    // One click on a folder opens it. The refilled list has no selected route, so Select goes off
    // again although the train is still chosen.
    click(window.routeList(), "  (old)");
    EXPECT_FALSE(window.selectButton()->isEnabled());
    EXPECT_EQ(window.folderLine()->fullText().toStdString(), work.file("routes/old"));
    EXPECT_EQ(window.folderLine()->toolTip().toStdString(), work.file("routes/old"));
    // The parent entry and old.rw.
    EXPECT_EQ(window.routeList()->count(), 2);
    EXPECT_TRUE(window.routeList()->selectedItems().isEmpty());
    click(window.routeList(), "  (..)");
    EXPECT_EQ(window.folderLine()->fullText().toStdString(), work.file("routes"));
}

TEST_F(MainWindowTest, ProcessOnlyWritesTheTemporaryRoute) {
    // An old file with known content shows later that the run replaced it and didn't merely find
    // it there.
    work.write("routes/qeltemp.csv", "stale");
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    click(window.trainList(), "Express");
    click(window.routeList(), "demo.csv");
    ASSERT_TRUE(window.selectButton()->isEnabled());

    // If the dialog never came up, the checks inside the action would be skipped without a
    // failure; the flag makes that visible.
    bool sawDialog = false;
    onNextDialog<StartOptionsDialog>([&](StartOptionsDialog* dialog) {
        sawDialog = true;
        EXPECT_EQ(dialog->windowTitle(), "Starting options");
        // The numbers are button ids. They are also the values stored in the options, as the check
        // for 655 after the run shows.
        EXPECT_TRUE(dialog->button(650)->isChecked());
        EXPECT_TRUE(dialog->button(710)->isChecked());
        EXPECT_EQ(dialog->pathChanceField()->text(), "20");
        EXPECT_EQ(dialog->customTimeField()->text(), "16.30");
        EXPECT_EQ(dialog->signalSystemList()->currentText(), "VORN Default");
        saveScreenshot(dialog, "starting_options");
        dialog->button(TiltingTrainBox)->click();
        dialog->button(655)->click();
        QTest::mouseClick(dialog->button(static_cast<int>(StartAction::ProcessOnly)),
                          Qt::LeftButton);
    });
    // This returns once the dialog is closed. The processing goes on after that, which is why the
    // test waits before it reads any result.
    QTest::mouseClick(window.selectButton(), Qt::LeftButton);
    EXPECT_TRUE(sawDialog);
    ASSERT_TRUE(waitForRun(window));
    EXPECT_EQ(ui.errors(), std::vector<std::string>{});
    EXPECT_EQ(context.settings.options.tiltingTrain, 1);
    EXPECT_EQ(context.settings.options.adhesionMode, 655);
    // The chosen options are in the configuration file as well as in memory: 655 is the button
    // picked, and 20 the chance left unchanged in the dialog.
    EXPECT_NE(work.read(ConfigFileName).find("0 0 0 0 0 1\n650 655 700 20 710\n"),
              std::string::npos);
    const std::string route = work.read("routes/qeltemp.csv");
    EXPECT_NE(route, "stale");
    EXPECT_NE(route.find("Alpha"), std::string::npos) << route;
    EXPECT_TRUE(window.isVisible());
    // Hidden is asked for, not just invisible: a widget counts as invisible too when its window
    // isn't shown.
    EXPECT_TRUE(window.progressBar()->isHidden());
    EXPECT_EQ(window.statusLine()->fullText().toStdString(),
              "Temporary route written: " + work.file("routes/qeltemp.csv"));
    // This run writes a route and no chart, so only the button for the folder is offered.
    EXPECT_FALSE(window.showFolderButton()->isHidden());
    EXPECT_TRUE(window.openChartButton()->isHidden());
    EXPECT_TRUE(window.centralWidget()->isEnabled());
    saveScreenshot(&window, "main_window_after_run");
}

TEST_F(MainWindowTest, CancelledStartingOptionsChangeNothing) {
    MainWindow window(context);
    click(window.trainList(), "Express");
    click(window.routeList(), "demo.csv");
    onNextDialog<StartOptionsDialog>([](StartOptionsDialog* dialog) {
        // A box is changed before the dialog is cancelled; without that, the test couldn't tell
        // dropped changes from no changes.
        dialog->button(DeveloperModeBox)->click();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(window.selectButton(), Qt::LeftButton);
    EXPECT_EQ(context.settings.options.developerMode, 0);
    // Neither the temporary route nor the working file may appear, which shows that no run was
    // started.
    EXPECT_FALSE(fileExists(work.file("routes/qeltemp.csv")));
    EXPECT_FALSE(fileExists(work.file("qel.tmp")));
}

TEST_F(MainWindowTest, ConfigureOpensAndSaves) {
    MainWindow window(context);
    // The window moves to another folder first, so the configured folder and the one being browsed
    // differ when the dialog opens.
    click(window.routeList(), "  (old)");
    work.write("other/x.rw", "x");
    onNextDialog<ConfigureDialog>([&](ConfigureDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Configure QEL");
        // The field shows the configured route folder, not the folder open in the window.
        EXPECT_EQ(dialog->folderField(RouteFolderField)->text().toStdString(), work.file("routes"));
        saveScreenshot(dialog, "configure");
        dialog->folderField(RouteFolderField)->setText(QString::fromStdString(work.file("other")));
        // An emptied field isn't taken over: after saving, the train folder is still the earlier
        // one.
        dialog->folderField(TrainFolderField)->clear();
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    window.configure();
    EXPECT_EQ(context.settings.config.routeFolder, work.file("other"));
    EXPECT_EQ(context.settings.config.trainFolder, work.file("trains"));
    // Saving also moves the browsing to the new route folder, so the list no longer shows the old
    // one.
    EXPECT_EQ(context.settings.shell.browseFolder, work.file("other"));
    EXPECT_EQ(window.folderLine()->fullText().toStdString(), work.file("other"));
    // Row 0 is the parent entry, so the one route of the new folder is in row 1.
    EXPECT_EQ(rowOf(window.routeList(), "x.rw"), 1);
    EXPECT_NE(work.read(ConfigFileName).find(work.file("other") + "\n"), std::string::npos);
    EXPECT_FALSE(window.selectButton()->isEnabled());

    onNextDialog<ConfigureDialog>([](ConfigureDialog* dialog) {
        // The text is changed before Cancel so that a dialog which stored its fields anyway would
        // be caught.
        dialog->folderField(RouteFolderField)->setText("ignored");
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    window.configure();
    EXPECT_EQ(context.settings.config.routeFolder, work.file("other"));
}

TEST_F(MainWindowTest, DoubleClicksOpenTheInformationDialogs) {
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool sawRoute = false;
    onNextDialog<RouteInformationDialog>([&](RouteInformationDialog* dialog) {
        sawRoute = true;
        EXPECT_EQ(dialog->windowTitle(), "Route information");
        EXPECT_EQ(dialog->nameLine()->text(), "Demo line");
        EXPECT_EQ(dialog->trainLine()->text(), "Express");
        // The route file has $chr(13) at this place; the dialog shows it as a line break.
        EXPECT_EQ(dialog->description()->toPlainText(), "A short demo line\nwith two stations");
        saveScreenshot(dialog, "route_information");
        dialog->accept();
    });
    click(window.routeList(), "demo.csv", true);
    EXPECT_TRUE(sawRoute);

    bool sawTrain = false;
    onNextDialog<TrainInformationDialog>([&](TrainInformationDialog* dialog) {
        sawTrain = true;
        EXPECT_EQ(dialog->windowTitle(), "Train information");
        EXPECT_EQ(dialog->nameLine()->text(), "Express");
        // The CR LF line ends of the file come out of the text widget as plain LF.
        EXPECT_EQ(dialog->text()->toPlainText(), "Express train\nfour coaches\n");
        // The files are 64 by 48 pixels, so these sizes show that the dialog scales the pictures
        // to its own measures.
        EXPECT_EQ(dialog->trainPicture().size(), QSize(202, 129));
        ASSERT_EQ(dialog->panelPicture().size(), QSize(176, 160));
        // The colour is that of panel.bmp, which proves that the train's other picture wasn't used
        // for the panel.
        EXPECT_EQ(dialog->panelPicture().toImage().pixelColor(5, 5), QColor(200, 60, 40));
        saveScreenshot(dialog, "train_information");
        dialog->accept();
    });
    click(window.trainList(), "Express", true);
    EXPECT_TRUE(sawTrain);
}

TEST_F(MainWindowTest, SecondPanelPictureWins) {
    picture(QColor(10, 200, 10))
        .save(QString::fromStdString(work.file("trains/Express/panel2.bmp")));
    // The dialog takes the train from the shell settings, so it can be tested without a main
    // window or a click.
    context.settings.shell.selectedTrain = "Express";
    TrainInformationDialog dialog(context, nullptr);
    // Both panel files are present; the green is that of panel2.bmp.
    EXPECT_EQ(dialog.panelPicture().toImage().pixelColor(5, 5), QColor(10, 200, 10));
    // Local has neither text nor pictures. The dialog must still open, with null pictures and an
    // empty text.
    context.settings.shell.selectedTrain = "Local";
    TrainInformationDialog bare(context, nullptr);
    EXPECT_TRUE(bare.trainPicture().isNull());
    EXPECT_TRUE(bare.panelPicture().isNull());
    EXPECT_EQ(bare.text()->toPlainText(), "");
}

TEST_F(MainWindowTest, AboutBox) {
    MainWindow window(context);
    onNextDialog<AboutDialog>([](AboutDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "About");
        saveScreenshot(dialog, "about");
        dialog->accept();
    });
    window.about();
}

TEST_F(MainWindowTest, StartUpReadsTheConfiguration) {
    // The fixture has already run the start-up, so these values have come through the
    // configuration file it wrote.
    EXPECT_EQ(context.settings.config.routeFolder, work.file("routes"));
    EXPECT_EQ(context.settings.shell.browseFolder, work.file("routes"));
    // The output path is worked out from the route folder and isn't itself among the folders
    // configured.
    EXPECT_EQ(context.settings.shell.outputCsvPath, work.file("routes/qeltemp.csv"));
    EXPECT_EQ(context.settings.options.pathChancePercent, 20);
}

}  // namespace
}  // namespace zendrik

namespace zendrik {
namespace {

// The bundled demo, copied so that the source tree is never written to, with its working
// directory made the current one (its configuration names ../routes and ../trains).
class DemoSetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The temporary folder exists already, so the recursive copy puts the contents of the
        // examples straight into it.
        const std::filesystem::path copy = std::filesystem::path(root.path().toStdString());
        std::filesystem::copy(ZENDRIK_EXAMPLES, copy, std::filesystem::copy_options::recursive);
        // The copied configuration is used with a simulator folder beside work, routes and trains;
        // it is made here and stays empty.
        std::filesystem::create_directories(copy / "vorn");
        // Taken before the change, because TearDown has to put it back.
        previous = QDir::currentPath();
        // The current directory must be changed before start-up: the context was made with "." and
        // the configuration has relative paths, and both are resolved against it.
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString((copy / "work").string())));
        startUpShell(context);
    }
    // The current directory belongs to the whole process, so later tests would otherwise start in
    // a folder that is about to be removed.
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir root;
    QString previous;
    RecordingUserInterface ui;
    AppContext context{ui, "."};
};

TEST_F(DemoSetupTest, DemoRouteIsProcessedFromTheWindow) {
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Does the work of the other fixture's click helper, which isn't available here.
    const auto pick = [](QListWidget* list, const char* text) {
        const auto items = list->findItems(QLatin1String(text), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items.front()).center());
    };
    pick(window.routeList(), "demo-line.csv");
    pick(window.trainList(), "DemoTrain");
    ASSERT_TRUE(window.selectButton()->isEnabled());
    saveScreenshot(&window, "demo_main_window");

    onNextDialog<StartOptionsDialog>([](StartOptionsDialog* dialog) {
        // The choice isn't built in: it must come from the demo's files, so finding it shows that
        // they were read.
        EXPECT_GE(dialog->signalSystemList()->findText("Demo Signals"), 0);
        saveScreenshot(dialog, "demo_starting_options");
        dialog->button(static_cast<int>(StartAction::ProcessOnly))->click();
    });
    QTest::mouseClick(window.selectButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(window));
    EXPECT_EQ(ui.errors(), std::vector<std::string>{});
    // Relative to the current directory, which SetUp made the demo's work folder.
    EXPECT_TRUE(fileExists("../routes/qeltemp.csv"));

    onNextDialog<TrainInformationDialog>([](TrainInformationDialog* dialog) {
        EXPECT_FALSE(dialog->trainPicture().isNull());
        EXPECT_FALSE(dialog->panelPicture().isNull());
        saveScreenshot(dialog, "demo_train_information");
        dialog->accept();
    });
    const auto items = window.trainList()->findItems("DemoTrain", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    QTest::mouseDClick(window.trainList()->viewport(), Qt::LeftButton, {},
                       window.trainList()->visualItemRect(items.front()).center());

    onNextDialog<RouteInformationDialog>([](RouteInformationDialog* dialog) {
        // The template is listed by its file name, where the plain route in the other test shows
        // its timetable text.
        EXPECT_EQ(dialog->nameLine()->text(), "demo-template.kvt");
        EXPECT_NE(dialog->description()->toPlainText(), "");
        saveScreenshot(dialog, "demo_route_information_template");
        dialog->accept();
    });
    const auto kvt = window.routeList()->findItems("demo-template.kvt", Qt::MatchExactly);
    ASSERT_EQ(kvt.size(), 1);
    const QPoint at = window.routeList()->visualItemRect(kvt.front()).center();
    // The template is selected first, since the information dialog describes the selected route.
    QTest::mouseClick(window.routeList()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(window.routeList()->viewport(), Qt::LeftButton, {}, at);
}

// The Track plan button reads the selected route and shows its plan: the demo line's passing
// loop as rail 1 beside rail 0 and the three stations, with fit to window and wheel zoom.
TEST_F(MainWindowTest, TheTrackPlanButtonShowsThePlanOfTheSelectedRoute) {
    std::string demo;
    ASSERT_TRUE(readWholeFile(ZENDRIK_EXAMPLES "/routes/demo-line.csv", demo));
    // Written before the window is made, so that the list finds the route when it is first filled.
    work.write("routes/demo-line.csv", demo);
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.trackPlanButton()->isEnabled());
    click(window.routeList(), "demo-line.csv");
    // A route is enough for the plan; no train has been chosen.
    ASSERT_TRUE(window.trackPlanButton()->isEnabled());

    bool sawView = false;
    onNextDialog<TrackPlanView>([&](TrackPlanView* view) {
        sawView = true;
        TrackPlanCanvas* canvas = view->canvas();
        QStringList texts;
        // The station names are drawn as text items, so the scene can be checked without comparing
        // pixels.
        for (QGraphicsItem* item : canvas->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) texts << text->text();
        EXPECT_TRUE(texts.contains("Alpha"));
        EXPECT_TRUE(texts.contains("Beta"));
        EXPECT_TRUE(texts.contains("Gamma"));
        canvas->fitToWindow();
        // The horizontal scale of the view. It is the measure for the zoom in the checks below.
        const double fitted = canvas->transform().m11();
        // An angle of 120 is one notch of an ordinary wheel, turned away from the user.
        QWheelEvent wheel(QPointF(100, 50), canvas->mapToGlobal(QPoint(100, 50)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas->viewport(), &wheel);
        EXPECT_GT(canvas->transform().m11(), fitted);
        // Fitting again must give the same scale exactly, so it is computed from the scene and the
        // view and not on top of the zoom.
        canvas->fitToWindow();
        EXPECT_DOUBLE_EQ(canvas->transform().m11(), fitted);
        saveScreenshot(view, "track_plan");
        view->accept();
    });
    // Connected before the click so that the first stage isn't missed. The format text is noted at
    // each change of value, because it names the stage.
    QStringList stages;
    QObject::connect(window.progressBar(), &QProgressBar::valueChanged,
                     [&] { stages << window.progressBar()->format(); });
    QTest::mouseClick(window.trackPlanButton(), Qt::LeftButton);
    // The route is read on the worker thread: the window answers meanwhile, its controls off.
    EXPECT_TRUE(window.isRunning());
    EXPECT_FALSE(window.centralWidget()->isEnabled());
    EXPECT_FALSE(window.menuBar()->isEnabled());
    EXPECT_TRUE(window.progressBar()->isVisible());
    // The click returned before the plan was opened; the view appears only when the route has been
    // read, during the wait below.
    EXPECT_FALSE(sawView);
    ASSERT_TRUE(waitForRun(window));
    EXPECT_TRUE(sawView);
    EXPECT_TRUE(stages.contains("Reading route %p%")) << stages.join(", ").toStdString();
    EXPECT_TRUE(window.centralWidget()->isEnabled());
    EXPECT_FALSE(window.progressBar()->isVisible());
    // Reading the route for the plan leaves the working file behind, as the check shows.
    EXPECT_TRUE(fileExists(work.file("qel.tmp")));
}

}  // namespace
}  // namespace zendrik

namespace zendrik {
namespace {

// The colour painted inside the entry's row, away from its text and frame.
QColor entryBackground(QListWidget* list, int row) {
    // Painting the viewport off screen gives the colours really drawn, including what a style or
    // delegate adds. The point is 6 pixels in from the right edge, at half height.
    const QImage image = list->viewport()->grab().toImage();
    const QRect rect = list->visualItemRect(list->item(row));
    return image.pixelColor(rect.right() - 6, rect.center().y());
}

TEST_F(MainWindowTest, RouteEntriesKeepTheirColoursAndTheSelectionStaysMarked) {
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QListWidget* routes = window.routeList();
    // Nothing is selected yet, so the rows show their plain colours. The expected colour is worked
    // out from the entry's text by the function that belongs to the list.
    for (int row = 0; row < routes->count(); ++row) {
        const EntryColour c = routeEntryColour(fromPathText(routes->item(row)->text()));
        EXPECT_EQ(entryBackground(routes, row), QColor(c.red, c.green, c.blue))
            << routes->item(row)->text().toStdString();
    }
    // The selected route keeps its colour inside a frame, also once the train list has focus.
    click(routes, "demo.csv");
    click(window.trainList(), "Express");
    // Without the focus having moved, the next checks would only show how a focused list marks its
    // selection.
    ASSERT_TRUE(window.trainList()->hasFocus());
    const int row = rowOf(routes, "demo.csv");
    EXPECT_EQ(entryBackground(routes, row), QColor(225, 255, 193));
    const QRect rect = routes->visualItemRect(routes->item(row));
    const QImage image = routes->viewport()->grab().toImage();
    // One pixel below the top edge lies the frame; the middle of the row keeps the entry's own
    // colour.
    EXPECT_EQ(image.pixelColor(rect.center().x(), rect.top() + 1), QColor(0, 84, 166));
    EXPECT_EQ(routes->item(row)->toolTip(), "demo.csv");
}

TEST_F(MainWindowTest, TechChartWritesTheChartAndOffersToOpenIt) {
    MainWindow window(context);
    std::vector<QUrl> opened;
    // The opener is replaced by one that takes notes, so the test starts no browser and can check
    // the addresses.
    window.setUrlOpener([&](const QUrl& url) { opened.push_back(url); });
    click(window.trainList(), "Express");
    click(window.routeList(), "demo.csv");
    onNextDialog<StartOptionsDialog>([](StartOptionsDialog* dialog) {
        QTest::mouseClick(dialog->button(static_cast<int>(StartAction::TechChart)), Qt::LeftButton);
    });
    QTest::mouseClick(window.selectButton(), Qt::LeftButton);
    // A short run may be over by now, so enabled controls are wrong only while the run is still
    // going.
    EXPECT_FALSE(window.centralWidget()->isEnabled() && window.isRunning());
    ASSERT_TRUE(waitForRun(window));
    EXPECT_EQ(ui.errors(), std::vector<std::string>{});
    EXPECT_TRUE(fileExists(work.file("chart.html")));
    // The chart is made without writing the temporary route.
    EXPECT_FALSE(fileExists(work.file("routes/qeltemp.csv")));
    EXPECT_EQ(window.statusLine()->fullText().toStdString(),
              "Tech chart written: " + work.file("chart.html"));
    // Checked fatally because the next step clicks the button.
    ASSERT_FALSE(window.openChartButton()->isHidden());
    QTest::mouseClick(window.openChartButton(), Qt::LeftButton);
    QTest::mouseClick(window.showFolderButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), work.file("chart.html"));
    // The folder button opens the folder of the file last written. The chart lies in the working
    // directory itself, not with the routes.
    EXPECT_EQ(opened[1].toLocalFile().toStdString(), work.path());
}

TEST_F(MainWindowTest, StartLaunchesTheSimulatorAndCloses) {
    // A stand-in simulator that notes its arguments.
    const std::string marker = work.file("started.txt");
    // A shell script under the simulator's name. It writes its arguments to the marker, which
    // proves both that it was started and what it was given.
    const std::string simulator =
        work.write("vorn/vornnet.exe", "#!/bin/sh\necho \"$@\" > '" + marker + "'\n");
    // The script was written as an ordinary file and needs the right to be executed.
    std::filesystem::permissions(simulator, std::filesystem::perms::owner_all);
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    click(window.trainList(), "Express");
    click(window.routeList(), "demo.csv");
    onNextDialog<StartOptionsDialog>([](StartOptionsDialog* dialog) {
        QTest::mouseClick(dialog->button(static_cast<int>(StartAction::Start)), Qt::LeftButton);
    });
    QTest::mouseClick(window.selectButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(window));
    EXPECT_EQ(ui.errors(), std::vector<std::string>{});
    // After a successful start the window closes itself, unlike after processing only.
    EXPECT_FALSE(window.isVisible());
    // The simulator runs as a process of its own, so the marker may appear after the run has
    // ended. The wait is limited to about five seconds.
    for (int i = 0; i < 500 && !fileExists(marker); ++i) QTest::qWait(10);
    // The temporary route is the one argument; the line end comes from echo.
    EXPECT_EQ(work.read("started.txt"), work.file("routes/qeltemp.csv") + "\n");
}

TEST_F(MainWindowTest, ErrorBoxOfTheWorkerIsShownByTheWindow) {
    // The link's target doesn't exist, so the route is listed and can be chosen but fails when it
    // is read.
    std::filesystem::create_symlink(work.file("routes/nowhere.csv"), work.file("routes/link.csv"));
    QtUserInterface boxes;
    // The worker may not open widgets. This wrapper has the box shown on the thread of the
    // application object, the only one where Qt allows it.
    GuiThreadUserInterface marshalled(boxes, QApplication::instance());
    // The fixture's context records messages and shows no box, so this test needs one of its own
    // over the same working directory.
    AppContext boxed(marshalled, work.path());
    startUpShell(boxed);
    MainWindow window(boxed);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    click(window.trainList(), "Express");
    click(window.routeList(), "link.csv");
    onNextDialog<StartOptionsDialog>([](StartOptionsDialog* dialog) {
        dialog->button(static_cast<int>(StartAction::ProcessOnly))->click();
    });
    QString boxText;
    // Armed while the first action is still waiting. Each looks for its own dialog type, so the
    // options dialog can't be taken for the error box.
    onNextDialog<QMessageBox>([&](QMessageBox* box) {
        boxText = box->text();
        EXPECT_EQ(box->windowTitle(), "Error");
        box->accept();
    });
    QTest::mouseClick(window.selectButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(window));
    const std::string detail =
        work.file("routes/link.csv") + " (it is a link to a file that does not exist)";
    EXPECT_EQ(boxText.toStdString(), "Could not read route file:\n\n" + detail);
    // The status line has room for one line, so the detail follows the message after a blank,
    // where the box sets it apart with an empty line.
    EXPECT_EQ(window.statusLine()->fullText().toStdString(),
              "Could not read route file: " + detail);
}

TEST_F(MainWindowTest, KeyboardWalksTheListsAndEnterActs) {
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QListWidget* routes = window.routeList();
    routes->setFocus();
    // Starts on the parent entry. Two steps down pass "  (old)" and reach the first route; a list
    // that opened folders on a mere change of row would have left the folder.
    routes->setCurrentRow(0);
    // Down over the folder entries: the folder stays, the selection moves.
    for (int i = 0; i < 2; ++i) QTest::keyClick(routes, Qt::Key_Down);
    EXPECT_EQ(routes->currentItem()->text(), "demo.csv");
    EXPECT_EQ(window.folderLine()->fullText().toStdString(), work.file("routes"));
    QTest::keyClick(routes, Qt::Key_Up);
    EXPECT_EQ(routes->currentItem()->text(), "  (old)");
    EXPECT_EQ(window.folderLine()->fullText().toStdString(), work.file("routes"));
    // Enter opens the folder; Enter on ".." comes back.
    QTest::keyClick(routes, Qt::Key_Return);
    EXPECT_EQ(window.folderLine()->fullText().toStdString(), work.file("routes/old"));
    // No row is set in between: opening a folder leaves the keyboard on its parent entry, so Enter
    // pressed twice goes in and out again.
    QTest::keyClick(routes, Qt::Key_Return);
    EXPECT_EQ(window.folderLine()->fullText().toStdString(), work.file("routes"));

    // A route and a train chosen by keys; Enter runs Select, Ctrl+T opens the train's dialog.
    routes->setCurrentRow(rowOf(routes, "hills.kvt"));
    window.trainList()->setFocus();
    // Making the row current is enough to choose the train, as the enabled button shows.
    window.trainList()->setCurrentRow(0);
    ASSERT_TRUE(window.selectButton()->isEnabled());
    bool sawTrain = false;
    onNextDialog<TrainInformationDialog>([&](TrainInformationDialog* dialog) {
        sawTrain = true;
        dialog->accept();
    });
    // Sent to the window and not to a list, since the shortcut belongs to the window.
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(sawTrain);
    bool sawOptions = false;
    onNextDialog<StartOptionsDialog>([&](StartOptionsDialog* dialog) {
        sawOptions = true;
        // The dialog is closed with Escape, so no run is left going when the window is destroyed.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Enter means something else here than in the route list on a folder: with both choices made,
    // it acts as Select.
    QTest::keyClick(window.trainList(), Qt::Key_Return);
    EXPECT_TRUE(sawOptions);
}

// A double click as a window system delivers it: two presses and releases at the pointer's
// place within the double-click interval, handed to the application as the platform plugin
// hands them (with the event loop running between them, as in the 150 ms between real clicks).
// QGuiApplication finds the double click and the widget gets press, release, double click,
// release: no second press. The list takes that double click on a row other than the one it
// saw pressed (the refilled list's "(deeper)") as a new press, so the last release clicks
// "(deeper)" and opens it unless the window swallows the rest of the double click. Events sent
// straight to the viewport (with a second press) never get there: that press makes the double
// click land on the pressed row, which ends it without a click.
void doubleClickAsTheSystemDoes(QWidget* widget, QPoint at) {
    // The native window exists only once the widget has been shown, so the caller has to show it
    // first.
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // The platform layer expects window and screen coordinates, while the caller gives a point in
    // the widget.
    const QPointF local = window->mapFromGlobal(widget->mapToGlobal(at));
    const QPointF global = widget->mapToGlobal(QPointF(at));
    // Later than the last simulated event, so that the first press isn't joined with an earlier
    // click.
    const int start = QTest::lastMouseTimestamp + 10;
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, int time) {
        qt_handleMouseEvent(window, local, global, buttons, Qt::LeftButton, type, Qt::NoModifier,
                            time);
        // The queued event has to be handled before the next is sent: the list must already be
        // refilled when the second press arrives.
        QApplication::processEvents();
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, start);
    send(QEvent::MouseButtonRelease, Qt::NoButton, start + 60);
    send(QEvent::MouseButtonPress, Qt::LeftButton, start + 150);
    send(QEvent::MouseButtonRelease, Qt::NoButton, start + 210);
    // Later clicks of the test are not taken as a third click of this one.
    QTest::lastMouseTimestamp =
        start + 210 + QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

TEST_F(MainWindowTest, DoubleClickOnAFolderActsOnce) {
    work.write("routes/old/deeper/x.rw", "x");
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QListWidget* routes = window.routeList();
    // The point is taken before the click, because the list is refilled and the same place then
    // belongs to another entry.
    const QPoint at = routes->visualItemRect(routes->item(rowOf(routes, "  (old)"))).center();
    // In "old" the row under the pointer is "  (deeper)"; the second click must not open it.
    doubleClickAsTheSystemDoes(routes->viewport(), at);
    EXPECT_EQ(window.folderLine()->fullText().toStdString(), work.file("routes/old"));
    // The rest of the double click may neither open nor select the entry that has moved under the
    // pointer.
    EXPECT_TRUE(routes->selectedItems().isEmpty());
    // A separate click later opens the folder under the pointer.
    click(routes, "  (deeper)");
    EXPECT_EQ(window.folderLine()->fullText().toStdString(), work.file("routes/old/deeper"));
}

TEST_F(MainWindowTest, StartingOptionsRefuseWhatTheyCannotTake) {
    StartOptionsDialog dialog(context, nullptr);
    QLineEdit* chance = dialog.pathChanceField();
    chance->clear();
    QTest::keyClicks(chance, "250");
    // The third digit would make 250, above the limit of 100, so it is refused as it is typed. 100
    // is accepted below.
    EXPECT_EQ(chance->text(), "25");
    chance->clear();
    QTest::keyClicks(chance, "abc");
    EXPECT_EQ(chance->text(), "");
    // Letters are refused too, so the field is still empty. An empty field isn't corrected; it
    // turns the buttons off.
    EXPECT_FALSE(dialog.button(static_cast<int>(StartAction::ProcessOnly))->isEnabled());
    QTest::keyClicks(chance, "100");
    EXPECT_TRUE(dialog.button(static_cast<int>(StartAction::ProcessOnly))->isEnabled());

    QLineEdit* time = dialog.customTimeField();
    // The typed time matters only with the custom timetable, so that is chosen before the field is
    // tried.
    dialog.button(CustomTimetable)->click();
    time->clear();
    QTest::keyClicks(time, "16:45");
    EXPECT_EQ(time->text(), "16");  // the colon and what follows are refused
    // Hours without minutes are an unfinished time. Typing the rest turns the button on again.
    EXPECT_FALSE(dialog.button(static_cast<int>(StartAction::Start))->isEnabled());
    QTest::keyClicks(time, ".45");
    EXPECT_EQ(time->text(), "16.45");
    EXPECT_TRUE(dialog.button(static_cast<int>(StartAction::Start))->isEnabled());
}

TEST_F(MainWindowTest, LastRouteAndTrainComeBack) {
    {
        MainWindow window(context);
        click(window.routeList(), "hills.kvt");
        click(window.trainList(), "Local");
        // The window is closed and then destroyed at the end of the block, so the second one
        // starts from what the context has kept.
        window.close();
    }
    MainWindow again(context);
    EXPECT_EQ(again.routeList()->currentItem()->text(), "hills.kvt");
    EXPECT_EQ(again.trainList()->currentItem()->text(), "Local");
    // Both rows are really chosen again, not just highlighted, or Select would stay off.
    EXPECT_TRUE(again.selectButton()->isEnabled());
}

// Uses no fixture, because the working directory must be without a configuration file.
TEST(FirstStart, RouteAreaExplainsAndOffersConfigure) {
    QTemporaryDir folder;
    RecordingUserInterface ui;
    AppContext context(ui, folder.path().toStdString());
    startUpShell(context);
    // Points at a folder that doesn't exist, so the hint appears wherever start-up would have
    // begun to browse.
    context.settings.shell.browseFolder = joinPath(folder.path().toStdString(), "nowhere");
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.routeHint()->isVisible());
    EXPECT_EQ(window.routeHint()->text(),
              QString::fromUtf8("No route folder set: open Menu \u203a Configure"));
    ASSERT_TRUE(window.hintConfigureButton()->isVisible());
    // This folder is never made. It is saved as the train folder below to bring up the second kind
    // of hint.
    const std::string noTrains = joinPath(folder.path().toStdString(), "no-trains");
    EXPECT_TRUE(window.trainHint()->isVisible());
    EXPECT_FALSE(window.trainList()->isVisible());
    EXPECT_EQ(window.trainHint()->text(),
              QString::fromUtf8("No train folder set: open Menu \u203a Configure"));
    EXPECT_TRUE(window.trainHintConfigureButton()->isVisible());
    bool sawConfigure = false;
    onNextDialog<ConfigureDialog>([&](ConfigureDialog* dialog) {
        sawConfigure = true;
        EXPECT_EQ(dialog->browseButtons().size(), 3u);
        // Replaces the system's folder chooser, which a test couldn't operate. The answer is a
        // folder that exists.
        dialog->setFolderPicker(
            [&](QWidget*, const QString&, const QString&) { return folder.path(); });
        // Button 1 belongs to the route folder and button 2, used later, to the train folder.
        QTest::mouseClick(dialog->browseButtons()[1], Qt::LeftButton);
        EXPECT_EQ(dialog->folderField(RouteFolderField)->text(), folder.path());
        dialog->folderField(TrainFolderField)->setText(QString::fromStdString(noTrains));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(window.hintConfigureButton(), Qt::LeftButton);
    EXPECT_TRUE(sawConfigure);
    // The route folder now exists, so the list replaces its hint at once, with no restart.
    EXPECT_FALSE(window.routeHint()->isVisible());
    EXPECT_TRUE(window.routeList()->isVisible());

    // The train folder named in qel10.cfg is missing; Configure from the train list's own hint
    // names one that is there.
    EXPECT_TRUE(window.trainHint()->isVisible());
    // A folder that is set but missing gets a message with its path, not the advice shown when
    // none is set.
    EXPECT_EQ(window.trainHint()->text().toStdString(), "Folder not found: " + noTrains);
    sawConfigure = false;
    onNextDialog<ConfigureDialog>([&](ConfigureDialog* dialog) {
        sawConfigure = true;
        // The dialog is a new one, so the picker has to be set again.
        dialog->setFolderPicker(
            [&](QWidget*, const QString&, const QString&) { return folder.path(); });
        QTest::mouseClick(dialog->browseButtons()[2], Qt::LeftButton);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(window.trainHintConfigureButton(), Qt::LeftButton);
    EXPECT_TRUE(sawConfigure);
    // The folder holds no trains, yet the list is shown: the hint depends on the folder being
    // there, not on what is in it.
    EXPECT_FALSE(window.trainHint()->isVisible());
    EXPECT_TRUE(window.trainList()->isVisible());
}

}  // namespace
}  // namespace zendrik
