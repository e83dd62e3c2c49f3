// What the desktop program does before its window opens.
#pragma once

namespace zendrik {

struct AppContext;

// Seeds the generator from the clock, resets the settings, reads qel10.cfg and puts back the
// simulator's signal bitmaps when the last run left them swapped.
void startUpShell(AppContext& context);

}  // namespace zendrik
