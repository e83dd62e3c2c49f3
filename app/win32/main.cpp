// zendrik.exe: the desktop program on Windows. Starts the shell, opens the main window and runs
// until it closes.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <clocale>

#include "main_dialog.h"
#include "platform/files.h"
#include "shell/app_context.h"
#include "win32_startup.h"
#include "win32_user_interface.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    // Route texts are read and written with the C library's number formats: keep the point.
    std::setlocale(LC_NUMERIC, "C");
    zendrik::startUpWindows();
    zendrik::MessageBoxUserInterface boxes;
    // The run works on a worker thread; its boxes are shown on this one.
    zendrik::WindowThreadUserInterface ui(boxes);
    zendrik::AppContext context(ui, zendrik::currentDirectory());
    zendrik::startUpShell(context);
    zendrik::MainDialog dialog(context);
    HWND window = dialog.create();
    if (window == nullptr) {
        MessageBoxW(nullptr, L"Window Creation Failed!", L"Error!", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    ui.setWindow(window);
    ShowWindow(window, show);
    UpdateWindow(window);
    const int code = zendrik::runMessageLoop(dialog);
    CoUninitialize();
    return code;
}
