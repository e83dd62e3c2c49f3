#include "startup.h"

#include "shell/app_context.h"
#include "shell/config_file.h"
#include "signals/signal_swap.h"

namespace zendrik {

void startUpShell(AppContext& context) {
    context.random.seedFromClock();
    initShellState(context.settings);
    readConfig(context);
    restoreSignalSwap(context);
}

}  // namespace zendrik
