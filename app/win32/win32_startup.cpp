#include "win32_startup.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "shell/app_context.h"
#include "shell/config_file.h"
#include "shell/run_sequence.h"

namespace zendrik {

void startUpWindows() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    // The folder picker is a COM object of the shell; failing here only leaves Browse without it.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) return;
}

void startUpShell(AppContext& context) {
    context.random.seedFromClock();
    initShellState(context.settings);
    readConfig(context);
    restoreSignalBitmaps(context);
}

}  // namespace zendrik
