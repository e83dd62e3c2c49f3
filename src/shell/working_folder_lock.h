// The lock every run holds on the working folder (qel10.cfg, qel.tmp, chart.html, the swap
// record and the signal systems live there), so that two runs never mix their files up.
#pragma once

#include <optional>

#include "platform/folder_lock.h"

namespace zendrik {

struct AppContext;

inline constexpr const char* FolderBusyMessage =
    "Another Zendrik run is using this working folder; nothing was changed. Try again when it "
    "has finished:";
inline constexpr const char* LockUnavailableMessage =
    "Could not create the lock file of the working folder; nothing was changed:";

// The working folder's lock, or none after showing FolderBusyMessage with the folder (or
// LockUnavailableMessage with the lock file).
std::optional<FolderLock> lockWorkingFolder(AppContext& context);

}  // namespace zendrik
