// What zendrik.exe does before its window opens, shared with its tests: the common controls and
// COM (for the folder picker), and the shell's start: the seed, the configuration, putting back
// the simulator's own signal bitmaps.
#pragma once

namespace zendrik {

struct AppContext;

void startUpWindows();
void startUpShell(AppContext& context);

}  // namespace zendrik
