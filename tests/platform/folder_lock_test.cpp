/*
 * Checks that a folder's lock has one holder at a time, between owners in one process and between
 * two processes, and that it comes free when its holder ends.
 */
#include "platform/folder_lock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "support/temp_folder.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zendrik {
namespace {

TEST(FolderLock, OneHolderAtATime) {
    testing::TempFolder folder;
    std::optional<FolderLock> first = FolderLock::tryAcquire(folder.path());
    ASSERT_TRUE(first);
    // Starts as the other reason, so Busy can only come from the call.
    FolderLockFailure failure = FolderLockFailure::Unavailable;
    EXPECT_FALSE(FolderLock::tryAcquire(folder.path(), &failure));
    EXPECT_EQ(failure, FolderLockFailure::Busy);
    // Moving the lock keeps it held; ending its last owner frees it.
    FolderLock moved = std::move(*first);
    // This destroys the moved-from lock, which must not free what "moved" now holds.
    first.reset();
    EXPECT_FALSE(FolderLock::tryAcquire(folder.path()));
    { FolderLock gone = std::move(moved); }
    EXPECT_TRUE(FolderLock::tryAcquire(folder.path()));

    EXPECT_FALSE(FolderLock::tryAcquire(folder.file("no/such/folder"), &failure));
    EXPECT_EQ(failure, FolderLockFailure::Unavailable);
}

#ifndef _WIN32
// A run killed while it holds the lock releases it with its process.
TEST(FolderLock, AKilledHolderReleasesIt) {
    testing::TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::optional<FolderLock> lock = FolderLock::tryAcquire(folder.path());
        const char held = lock ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause();
        _exit(0);
    }
    char held = 0;
    // Blocks until the child has tried for the lock, so the attempt below cannot come first.
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_FALSE(FolderLock::tryAcquire(folder.path()));
    kill(child, SIGKILL);
    int status = 0;
    // The kill only sends the signal; waiting makes sure the child has ended before the lock is
    // tried again.
    waitpid(child, &status, 0);
    EXPECT_TRUE(FolderLock::tryAcquire(folder.path()));
    close(ready[0]);
    close(ready[1]);
}
#endif

}  // namespace
}  // namespace zendrik
