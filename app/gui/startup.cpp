#include "startup.h"

#include "shell/app_context.h"
#include "shell/config_file.h"
#include "shell/working_folder_lock.h"
#include "signals/signal_swap.h"

namespace zendrik {

void startUpShell(AppContext& context) {
    context.random.seedFromClock();
    initShellState(context.settings);
    // Another run may be swapping bitmaps right now; its own restore is left to it then.
    const std::optional<FolderLock> lock = lockWorkingFolder(context);
    readConfig(context);
    if (lock) restoreSignalSwap(context);
}

}  // namespace zendrik
