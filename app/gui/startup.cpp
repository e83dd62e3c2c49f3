#include "startup.h"

#include "shell/app_context.h"
#include "shell/config_file.h"
#include "shell/run_sequence.h"
#include "shell/working_folder_lock.h"

namespace zendrik {

void startUpShell(AppContext& context) {
    context.random.seedFromClock();
    initShellState(context.settings);
    // Another run may be swapping bitmaps right now; its own restore is left to it then.
    const std::optional<FolderLock> lock = lockWorkingFolder(context);
    readConfig(context);
    // A failure has been shown; the program starts all the same.
    if (lock) (void)restoreSignalBitmaps(context);
}

}  // namespace zendrik
