#include "startup.h"

#include "shell/app_context.h"
#include "shell/config_file.h"
#include "shell/run_sequence.h"

namespace zendrik {

void startUpShell(AppContext& context) {
    context.random.seedFromClock();
    initShellState(context.settings);
    readConfig(context);
    restoreSignalBitmaps(context);
}

}  // namespace zendrik
