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
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <functional>

#include "configure_dialog.h"
#include "information_dialogs.h"
#include "platform/files.h"
#include "platform/recording_user_interface.h"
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
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::string target = file(name);
        QDir().mkpath(QFileInfo(QString::fromStdString(target)).path());
        EXPECT_TRUE(writeWholeFile(target, bytes)) << target;
        return target;
    }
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

void saveScreenshot(QWidget* widget, const char* name) {
    QDir().mkpath(QStringLiteral(ZENDRIK_SCREENSHOTS));
    const QString path = QStringLiteral(ZENDRIK_SCREENSHOTS "/") + QLatin1String(name) + ".png";
    EXPECT_TRUE(widget->grab().save(path)) << name;
}

// Runs the action on the next modal dialog once it is shown (the dialogs run their own loops).
template <typename Dialog>
void onNextDialog(std::function<void(Dialog*)> action) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* wanted = dynamic_cast<Dialog*>(dialog);
        if (wanted == nullptr || !wanted->isVisible()) {
            QTimer::singleShot(10, *poll);
            return;
        }
        action(wanted);
    };
    QTimer::singleShot(0, *poll);
}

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
    MainWindowTest() : context(ui, work.path()) {
        work.write("routes/demo.csv", DemoRoute);
        work.write("routes/hills.kvt", "#notes<>Hills in the morning#endnotes<>\r\nWith Route\r\n");
        work.write("routes/old/old.rw", "[Railway]\r\n");
        work.write("routes/readme.txt", "not a route");
        work.write("trains/Express/train.dat", "");
        work.write("trains/Express/train.txt", "Express train\r\nfour coaches\r\n");
        work.write("trains/Local/train.dat", "");
        picture(QColor(40, 90, 160))
            .save(QString::fromStdString(work.file("trains/Express/train.bmp")));
        picture(QColor(200, 60, 40))
            .save(QString::fromStdString(work.file("trains/Express/panel.bmp")));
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

    int rowOf(QListWidget* list, const char* text) const {
        const auto items = list->findItems(QLatin1String(text), Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1) << text;
        return items.isEmpty() ? -1 : list->row(items.front());
    }

    void click(QListWidget* list, const char* text, bool twice = false) {
        const int row = rowOf(list, text);
        ASSERT_GE(row, 0);
        const QRect rect = list->visualItemRect(list->item(row));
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
    EXPECT_LE(window.width(), MainWindowWidth);
    EXPECT_LE(window.height(), MainWindowHeight);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.folderLine()->text().toStdString(), work.file("routes"));
    QStringList routes;
    for (int i = 0; i < window.routeList()->count(); ++i)
        routes << window.routeList()->item(i)->text();
    EXPECT_EQ(routes, (QStringList{"  (..)", "  (old)", "demo.csv", "hills.kvt"}));
    EXPECT_EQ(window.trainList()->count(), 2);
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), "&Menu");
    QStringList items;
    for (QAction* action : menus[0]->menu()->actions()) items << action->text();
    EXPECT_EQ(items, (QStringList{"&Configure", "&About", "&Quit"}));

    EXPECT_FALSE(window.selectButton()->isEnabled());
    click(window.routeList(), "hills.kvt");
    EXPECT_EQ(context.settings.shell.routeKind, RouteKind::Kvt);
    EXPECT_FALSE(window.selectButton()->isEnabled());
    click(window.trainList(), "Express");
    EXPECT_TRUE(window.selectButton()->isEnabled());
    saveScreenshot(&window, "main_window");

    click(window.routeList(), "  (old)");
    EXPECT_FALSE(window.selectButton()->isEnabled());
    EXPECT_EQ(window.folderLine()->text().toStdString(), work.file("routes/old"));
    EXPECT_EQ(window.routeList()->count(), 2);
    EXPECT_TRUE(window.routeList()->selectedItems().isEmpty());
    click(window.routeList(), "  (..)");
    EXPECT_EQ(window.folderLine()->text().toStdString(), work.file("routes"));
}

TEST_F(MainWindowTest, ProcessOnlyWritesTheTemporaryRoute) {
    work.write("routes/qeltemp.csv", "stale");
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    click(window.trainList(), "Express");
    click(window.routeList(), "demo.csv");
    ASSERT_TRUE(window.selectButton()->isEnabled());

    bool sawDialog = false;
    onNextDialog<StartOptionsDialog>([&](StartOptionsDialog* dialog) {
        sawDialog = true;
        EXPECT_EQ(dialog->windowTitle(), "Starting options");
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
    QTest::mouseClick(window.selectButton(), Qt::LeftButton);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(ui.errors(), std::vector<std::string>{});
    EXPECT_EQ(context.settings.options.tiltingTrain, 1);
    EXPECT_EQ(context.settings.options.adhesionMode, 655);
    EXPECT_NE(work.read(ConfigFileName).find("0 0 0 0 0 1\n650 655 700 20 710\n"),
              std::string::npos);
    const std::string route = work.read("routes/qeltemp.csv");
    EXPECT_NE(route, "stale");
    EXPECT_NE(route.find("Alpha"), std::string::npos) << route;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.progressBar(), nullptr);
}

TEST_F(MainWindowTest, CancelledStartingOptionsChangeNothing) {
    MainWindow window(context);
    click(window.trainList(), "Express");
    click(window.routeList(), "demo.csv");
    onNextDialog<StartOptionsDialog>([](StartOptionsDialog* dialog) {
        dialog->button(DeveloperModeBox)->click();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(window.selectButton(), Qt::LeftButton);
    EXPECT_EQ(context.settings.options.developerMode, 0);
    EXPECT_FALSE(fileExists(work.file("routes/qeltemp.csv")));
    EXPECT_FALSE(fileExists(work.file("qel.tmp")));
}

TEST_F(MainWindowTest, ConfigureOpensAndSaves) {
    MainWindow window(context);
    click(window.routeList(), "  (old)");
    work.write("other/x.rw", "x");
    onNextDialog<ConfigureDialog>([&](ConfigureDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Configure QEL");
        EXPECT_EQ(dialog->folderField(RouteFolderField)->text().toStdString(), work.file("routes"));
        saveScreenshot(dialog, "configure");
        dialog->folderField(RouteFolderField)->setText(QString::fromStdString(work.file("other")));
        dialog->folderField(TrainFolderField)->clear();
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    window.configure();
    EXPECT_EQ(context.settings.config.routeFolder, work.file("other"));
    EXPECT_EQ(context.settings.config.trainFolder, work.file("trains"));
    EXPECT_EQ(context.settings.shell.browseFolder, work.file("other"));
    EXPECT_EQ(window.folderLine()->text().toStdString(), work.file("other"));
    EXPECT_EQ(rowOf(window.routeList(), "x.rw"), 1);
    EXPECT_NE(work.read(ConfigFileName).find(work.file("other") + "\n"), std::string::npos);
    EXPECT_FALSE(window.selectButton()->isEnabled());

    onNextDialog<ConfigureDialog>([](ConfigureDialog* dialog) {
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
        EXPECT_EQ(dialog->text()->toPlainText(), "Express train\nfour coaches\n");
        EXPECT_EQ(dialog->trainPicture().size(), QSize(202, 129));
        ASSERT_EQ(dialog->panelPicture().size(), QSize(176, 160));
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
    context.settings.shell.selectedTrain = "Express";
    TrainInformationDialog dialog(context, nullptr);
    EXPECT_EQ(dialog.panelPicture().toImage().pixelColor(5, 5), QColor(10, 200, 10));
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
    EXPECT_EQ(context.settings.config.routeFolder, work.file("routes"));
    EXPECT_EQ(context.settings.shell.browseFolder, work.file("routes"));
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
        const std::filesystem::path copy = std::filesystem::path(root.path().toStdString());
        std::filesystem::copy(ZENDRIK_EXAMPLES, copy, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(copy / "vorn");
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString((copy / "work").string())));
        startUpShell(context);
    }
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
        EXPECT_GE(dialog->signalSystemList()->findText("Demo Signals"), 0);
        saveScreenshot(dialog, "demo_starting_options");
        dialog->button(static_cast<int>(StartAction::ProcessOnly))->click();
    });
    QTest::mouseClick(window.selectButton(), Qt::LeftButton);
    EXPECT_EQ(ui.errors(), std::vector<std::string>{});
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
        EXPECT_EQ(dialog->nameLine()->text(), "demo-template.kvt");
        EXPECT_NE(dialog->description()->toPlainText(), "");
        saveScreenshot(dialog, "demo_route_information_template");
        dialog->accept();
    });
    const auto kvt = window.routeList()->findItems("demo-template.kvt", Qt::MatchExactly);
    ASSERT_EQ(kvt.size(), 1);
    const QPoint at = window.routeList()->visualItemRect(kvt.front()).center();
    QTest::mouseClick(window.routeList()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(window.routeList()->viewport(), Qt::LeftButton, {}, at);
}

// The Track plan button reads the selected route and shows its plan: the demo line's passing
// loop as rail 1 beside rail 0 and the three stations, with fit to window and wheel zoom.
TEST_F(MainWindowTest, TheTrackPlanButtonShowsThePlanOfTheSelectedRoute) {
    std::string demo;
    ASSERT_TRUE(readWholeFile(ZENDRIK_EXAMPLES "/routes/demo-line.csv", demo));
    work.write("routes/demo-line.csv", demo);
    MainWindow window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.trackPlanButton()->isEnabled());
    click(window.routeList(), "demo-line.csv");
    ASSERT_TRUE(window.trackPlanButton()->isEnabled());

    bool sawView = false;
    onNextDialog<TrackPlanView>([&](TrackPlanView* view) {
        sawView = true;
        TrackPlanCanvas* canvas = view->canvas();
        QStringList texts;
        for (QGraphicsItem* item : canvas->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) texts << text->text();
        EXPECT_TRUE(texts.contains("Alpha"));
        EXPECT_TRUE(texts.contains("Beta"));
        EXPECT_TRUE(texts.contains("Gamma"));
        canvas->fitToWindow();
        const double fitted = canvas->transform().m11();
        QWheelEvent wheel(QPointF(100, 50), canvas->mapToGlobal(QPoint(100, 50)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas->viewport(), &wheel);
        EXPECT_GT(canvas->transform().m11(), fitted);
        canvas->fitToWindow();
        EXPECT_DOUBLE_EQ(canvas->transform().m11(), fitted);
        saveScreenshot(view, "track_plan");
        view->accept();
    });
    QTest::mouseClick(window.trackPlanButton(), Qt::LeftButton);
    EXPECT_TRUE(sawView);
    EXPECT_TRUE(fileExists(work.file("qel.tmp")));
}

}  // namespace
}  // namespace zendrik
