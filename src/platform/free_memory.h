// returnFreedMemory: hands memory that the program has freed back to the system.
#pragma once

namespace zendrik {

// The allocator keeps freed middle-sized blocks for reuse (a stage of a run frees many of them),
// and the next stage would then hold them besides its own output. Called between stages, this
// keeps a run's peak at what its largest stage needs. Does nothing where the allocator has no
// such call.
void returnFreedMemory();

}  // namespace zendrik
