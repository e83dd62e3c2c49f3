/*
 * Takes an exclusive lock on a file inside a folder, without waiting, and ties it to the life of a
 * movable object. tryAcquire opens or creates the file and asks the system for the lock; it then
 * hands the open handle to a FolderLock, or closes it and reports the reason. Both systems keep
 * the handle as an integer in handle_, so the moves and the destructor are shared and only
 * tryAcquire and release differ. Release closes the file but does not delete it.
 */
#include "platform/folder_lock.h"

#include <cerrno>
#include <utility>

#include "platform/files.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/win32_paths.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace zendrik {

namespace {

// Fits both systems: an open descriptor is never negative, and INVALID_HANDLE_VALUE is -1 as well.
constexpr std::intptr_t NoHandle = -1;

}  // namespace

#ifdef _WIN32

std::optional<FolderLock> FolderLock::tryAcquire(const std::string& folder,
                                                 FolderLockFailure* failure) {
    auto fail = [failure](FolderLockFailure why) {
        if (failure != nullptr) *failure = why;
        return std::nullopt;
    };
    const std::wstring path = widePath(joinPath(folder, FolderLockFileName));
    // The file is shared fully so that a second run can open it too and meets the conflict at
    // LockFileEx. A refused open would be reported as Unavailable instead of Busy.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return fail(FolderLockFailure::Unavailable);
    // The zeroed structure sets the start of the range to offset 0, and the two MAXDWORD halves
    // give its length. The range may reach past the end, so an empty file can be locked.
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole)) {
        // The error is read before CloseHandle, which may overwrite it.
        const bool busy = GetLastError() == ERROR_LOCK_VIOLATION;
        CloseHandle(file);
        return fail(busy ? FolderLockFailure::Busy : FolderLockFailure::Unavailable);
    }
    return FolderLock(reinterpret_cast<std::intptr_t>(file));
}

void FolderLock::release() {
    if (handle_ == NoHandle) return;
    // Closing the handle releases the lock.
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = NoHandle;
}

#else

std::optional<FolderLock> FolderLock::tryAcquire(const std::string& folder,
                                                 FolderLockFailure* failure) {
    auto fail = [failure](FolderLockFailure why) {
        if (failure != nullptr) *failure = why;
        return std::nullopt;
    };
    const std::string path = joinPath(folder, FolderLockFileName);
    // O_NOFOLLOW: a link planted at the lock's name is not followed to a file elsewhere.
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (file < 0) return fail(FolderLockFailure::Unavailable);
    // flock belongs to the open file description: a second open in this very process conflicts
    // as another process would, and the lock ends with the last descriptor.
    while (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        // A signal interrupted the call, which says nothing about the lock, so it is tried again.
        if (errno == EINTR) continue;
        // Taken before close, which may change errno.
        const bool busy = errno == EWOULDBLOCK;
        ::close(file);
        return fail(busy ? FolderLockFailure::Busy : FolderLockFailure::Unavailable);
    }
    return FolderLock(file);
}

void FolderLock::release() {
    if (handle_ == NoHandle) return;
    ::close(static_cast<int>(handle_));
    handle_ = NoHandle;
}

#endif

FolderLock::FolderLock(FolderLock&& other) noexcept
    : handle_(std::exchange(other.handle_, NoHandle)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    // Without this test a self-assignment would release the lock and leave the object empty.
    // Otherwise the lock held so far is given up before the other one is taken over.
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, NoHandle);
    }
    return *this;
}

FolderLock::~FolderLock() {
    release();
}

}  // namespace zendrik
