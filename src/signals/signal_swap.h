// Swapping a custom signal system's bitmaps into the simulator's folder and putting the
// simulator's own bitmaps back.
#pragma once

namespace zendrik {

struct AppContext;

// Loads the chosen system's sections and swaps its bitmaps in; does nothing unless a custom
// signal system is chosen.
void engageSignalSystem(AppContext& context);
// Puts the simulator's own bitmaps back when a swap record was left by an earlier run.
void restoreSignalSwap(AppContext& context);

}  // namespace zendrik
