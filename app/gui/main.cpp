// zendrik: the desktop program. Starts the shell, opens the main window and runs until it closes.
#include <QApplication>
#include <clocale>

#include "gui_thread_user_interface.h"
#include "main_window.h"
#include "platform/files.h"
#include "qt_user_interface.h"
#include "shell/app_context.h"
#include "startup.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Route texts are read and written with the C library's number formats: keep the point.
    std::setlocale(LC_NUMERIC, "C");
    zendrik::QtUserInterface boxes;
    // The run works on a worker thread; its boxes are shown on this one.
    zendrik::GuiThreadUserInterface ui(boxes, &application);
    zendrik::AppContext context(ui, zendrik::currentDirectory());
    zendrik::startUpShell(context);
    zendrik::MainWindow window(context);
    window.show();
    return application.exec();
}
