/*
 * Makes one attempt at the working folder's lock and picks the error message by the reason it
 * failed.
 */
#include "shell/working_folder_lock.h"

#include "shell/app_context.h"

namespace zendrik {

std::optional<FolderLock> lockWorkingFolder(AppContext& context) {
    FolderLockFailure failure = FolderLockFailure::Busy;
    std::optional<FolderLock> lock = FolderLock::tryAcquire(context.workingDirectory, &failure);
    if (lock) return lock;
    // A bare "." would not tell the user which folder is meant, so the current directory stands in
    // for it.
    const std::string folder =
        context.workingDirectory == "." ? currentDirectory() : context.workingDirectory;
    if (failure == FolderLockFailure::Busy) {
        context.ui.showError(FolderBusyMessage, folder);
    } else {
        context.ui.showError(LockUnavailableMessage, joinPath(folder, FolderLockFileName));
    }
    return lock;
}

}  // namespace zendrik
