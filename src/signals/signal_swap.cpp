#include "signals/signal_swap.h"

namespace zendrik {

// Nothing to swap until signal systems are built.
void engageSignalSystem(AppContext&) {}
void restoreSignalSwap(AppContext&) {}

}  // namespace zendrik
