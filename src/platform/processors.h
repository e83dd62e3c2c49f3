// The processors a run may use for work it splits over threads.
#pragma once

namespace zendrik {

// The processors this process may run on: those of its affinity mask where the system tells
// them (a process pinned to one processor gets 1), else the machine's; at least 1.
int usableProcessors();

// Processors beside the one running the caller, at most `most` (0 on a machine or under a mask
// of one processor).
int spareProcessors(int most);

}  // namespace zendrik
