// One run per working folder: FolderLock holds the operating system's advisory lock on a lock
// file in the folder for as long as it lives. The lock belongs to the open file, so a run that is
// killed releases it with its process; the lock file itself may stay and means nothing then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zendrik {

inline constexpr const char* FolderLockFileName = "qel.lock";

// Why a lock was not had: another run holds it, or the lock file could not be opened.
enum class FolderLockFailure { Busy, Unavailable };

class FolderLock {
  public:
    // The lock of the folder, or none at once (no waiting), with the reason in failure when
    // one is given.
    static std::optional<FolderLock> tryAcquire(const std::string& folder,
                                                FolderLockFailure* failure = nullptr);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

  private:
    explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
    void release();

    // The open lock file (a descriptor on POSIX, a HANDLE on Windows); -1 when moved from.
    std::intptr_t handle_ = -1;
};

}  // namespace zendrik
