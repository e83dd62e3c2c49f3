#include "platform/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/win32_paths.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zendrik {

namespace {

// Bytes handed to the system in one write; a failing write can thus be injected mid-file.
constexpr std::size_t WriteChunkSize = 1 << 20;
// Names tried for the temporary file before giving up (a name may be left by a killed run).
constexpr int TemporaryNameAttempts = 100;
// Bytes a background writer holds queued before append waits for the thread: a few pieces of a
// streamed file, so that its memory stays small whatever the file's size.
constexpr std::size_t MaxQueuedBytes = std::size_t{4} << 20;
// Emptied blocks a background writer keeps for the next pieces, so that a streamed file does
// not touch fresh memory for every piece; a larger block, and a string handed over whole (a
// whole file), is freed.
constexpr std::size_t SpareBuffers = 4;
constexpr std::size_t SpareBufferMaxCapacity = std::size_t{2} << 20;

std::string fileNameOf(const std::string& path) {
#ifdef _WIN32
    const auto cut = path.find_last_of("\\/:");
#else
    const auto cut = path.find_last_of('/');
#endif
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string folderOf(const std::string& path) {
#ifdef _WIN32
    const auto cut = path.find_last_of("\\/:");
#else
    const auto cut = path.find_last_of('/');
#endif
    if (cut == std::string::npos) return ".";
    if (cut == 0) return path.substr(0, 1);
    return path.substr(0, cut);
}

// ".NAME.PROCESS-ATTEMPT.tmp" beside the target: hidden, and never a name Zendrik reads.
std::string temporaryName(const std::string& path, unsigned long process, int attempt) {
    const std::string folder = folderOf(path);
    const std::string name = "." + fileNameOf(path) + "." + std::to_string(process) + "-" +
                             std::to_string(attempt) + ".tmp";
    return path.size() > fileNameOf(path).size() ? joinPath(folder, name) : name;
}

#ifdef _WIN32

bool writeChunks(HANDLE file, std::string_view bytes, FileSteps& steps) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), WriteChunkSize));
        DWORD written = 0;
        if (!steps.allow(FileStep::Write) ||
            !WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool flushFile(HANDLE file, FileSteps& steps) {
    return steps.allow(FileStep::Flush) && FlushFileBuffers(file) != 0;
}

// A fresh temporary file beside the target, and its name; INVALID_HANDLE_VALUE when none could
// be made.
HANDLE createTemporary(const std::string& path, std::wstring& temporary) {
    const unsigned long process = GetCurrentProcessId();
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporary = widePath(temporaryName(path, process, attempt));
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool moveOverTarget(const std::wstring& temporary, const std::string& path, FileSteps& steps) {
    return steps.allow(FileStep::Rename) &&
           MoveFileExW(temporary.c_str(), widePath(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

#else

#if defined(__linux__)
// A background writer asks the disk to take its bytes every this many of them.
constexpr std::size_t WritebackStretch = std::size_t{8} << 20;
#endif

bool writeChunks(int file, std::string_view bytes, FileSteps& steps) {
    while (!bytes.empty()) {
        if (!steps.allow(FileStep::Write)) return false;
        const ssize_t written = ::write(file, bytes.data(), std::min(bytes.size(), WriteChunkSize));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool flushFile(int file, FileSteps& steps) {
    return steps.allow(FileStep::Flush) && ::fsync(file) == 0;
}

// A fresh temporary file beside the target, and its name; -1 when none could be made.
int createTemporary(const std::string& path, std::string& temporary) {
    const unsigned long process = static_cast<unsigned long>(::getpid());
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporary = temporaryName(path, process, attempt);
        const int file =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (file >= 0 || errno != EEXIST) return file;
    }
    return -1;
}

// Makes the rename itself survive a power loss; a folder that cannot be synced is no failure
// of the write, which has already replaced the file.
void syncFolder(const std::string& folder) {
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
}

#endif

}  // namespace

bool FailingFileSteps::allow(FileStep step) {
    return ++counts_[static_cast<int>(step)] != nth_ || step != failing_;
}

bool replaceFileAtomically(const std::string& path, std::string_view bytes) {
    SystemFileSteps steps;
    return replaceFileAtomically(path, bytes, steps);
}

bool replaceFileAtomically(const std::string& path, std::string_view bytes, FileSteps& steps) {
    AtomicFileWriter file(path, steps);
    return file.append(bytes) && file.commit();
}

// A piece queued for the thread: a block, or a string handed over whole.
struct QueuedPiece {
    ByteBlock block;
    std::string text;
    std::shared_ptr<const std::string> shared;

    std::string_view bytes() const {
        if (block.bytes) return block.content();
        return shared ? std::string_view(*shared) : std::string_view(text);
    }
};

// The queue between a background writer's caller and its thread.
struct AtomicFileWriter::Background {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QueuedPiece> queue;
    std::vector<ByteBlock> spare;
    std::size_t queuedBytes = 0;
    bool commitAsked = false;
    bool stopAsked = false;     // the writer goes without a commit: write no more
    bool committed = false;     // the thread's commit succeeded
    bool commitCalled = false;  // the caller's commit has run (appends write nothing after it)
    std::atomic<bool> failed = false;
    std::thread thread;

    // Whether a piece may be queued now: waits (with the lock held by `lock`) while the queue
    // is at its bound. A piece larger than the bound still goes once the queue is empty.
    bool waitForRoom(std::unique_lock<std::mutex>& lock, std::size_t size) {
        if (commitCalled || commitAsked || failed) return false;
        changed.wait(lock, [&] {
            return queuedBytes == 0 || queuedBytes + size <= MaxQueuedBytes || failed;
        });
        return !failed;
    }
    void push(QueuedPiece&& piece) {
        queuedBytes += piece.bytes().size();
        queue.push_back(std::move(piece));
    }
    // A spare block of at least `capacity` bytes (of exactly that many when `exactly`), or one
    // without memory.
    ByteBlock takeSpare(std::size_t capacity, bool exactly) {
        for (auto it = spare.rbegin(); it != spare.rend(); ++it) {
            if (it->capacity < capacity || (exactly && it->capacity != capacity)) continue;
            ByteBlock block = std::move(*it);
            spare.erase(std::next(it).base());
            return block;
        }
        return {};
    }
};

AtomicFileWriter::AtomicFileWriter(const std::string& path, FileWriting writing)
    : path_(path), steps_(systemSteps_) {
    open();
    if (writing == FileWriting::InBackground) startBackground();
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, FileSteps& steps, FileWriting writing)
    : path_(path), steps_(steps) {
    open();
    if (writing == FileWriting::InBackground) startBackground();
}

void AtomicFileWriter::startBackground() {
    if (!ok_) return;
    background_ = std::make_unique<Background>();
    try {
        background_->thread = std::thread([this] { runBackground(); });
    } catch (const std::system_error&) {
        background_.reset();  // no thread to be had: the file is written here
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (background_ && background_->thread.joinable()) {
        {
            const std::lock_guard lock(background_->mutex);
            background_->stopAsked = true;
        }
        background_->changed.notify_all();
        background_->thread.join();
    }
    if (!done_) discard();
}

bool AtomicFileWriter::ok() const {
    if (!background_) return ok_;
    return background_->commitCalled ? background_->committed : !background_->failed;
}

bool AtomicFileWriter::append(std::string_view bytes) {
    if (!background_) return appendHere(bytes);
    Background& queue = *background_;
    std::unique_lock lock(queue.mutex);
    if (queue.commitCalled || queue.commitAsked) return false;
    ByteBlock block = queue.takeSpare(bytes.size(), false);
    lock.unlock();
    if (!block.bytes) {
        block.bytes = std::make_unique_for_overwrite<char[]>(bytes.size());
        block.capacity = bytes.size();
    }
    if (!bytes.empty()) std::memcpy(block.bytes.get(), bytes.data(), bytes.size());
    block.size = bytes.size();
    lock.lock();
    if (!queue.waitForRoom(lock, block.size)) return false;
    queue.push(QueuedPiece{std::move(block), {}, {}});
    lock.unlock();
    queue.changed.notify_all();
    return true;
}

bool AtomicFileWriter::appendOwned(std::string&& bytes) {
    if (!background_) return appendHere(bytes);
    Background& queue = *background_;
    std::unique_lock lock(queue.mutex);
    if (!queue.waitForRoom(lock, bytes.size())) return false;
    queue.push(QueuedPiece{{}, std::move(bytes), {}});
    lock.unlock();
    queue.changed.notify_all();
    return true;
}

bool AtomicFileWriter::appendShared(std::shared_ptr<const std::string> bytes) {
    if (!bytes) return append({});
    if (!background_) return appendHere(*bytes);
    Background& queue = *background_;
    std::unique_lock lock(queue.mutex);
    if (!queue.waitForRoom(lock, bytes->size())) return false;
    queue.push(QueuedPiece{{}, {}, std::move(bytes)});
    lock.unlock();
    queue.changed.notify_all();
    return true;
}

ByteBlock AtomicFileWriter::exchange(ByteBlock&& filled) {
    ByteBlock block = std::move(filled);
    if (!background_) {
        (void)appendHere(block.content());
        block.size = 0;
        return block;
    }
    Background& queue = *background_;
    std::unique_lock lock(queue.mutex);
    if (!queue.waitForRoom(lock, block.size)) {
        block.size = 0;
        return block;
    }
    const std::size_t capacity = block.capacity;
    queue.push(QueuedPiece{std::move(block), {}, {}});
    ByteBlock next = queue.takeSpare(capacity, true);
    lock.unlock();
    queue.changed.notify_all();
    return next;
}

void AtomicFileWriter::commitInBackground() {
    if (!background_) return;
    {
        const std::lock_guard lock(background_->mutex);
        background_->commitAsked = true;
    }
    background_->changed.notify_all();
}

bool AtomicFileWriter::commit() {
    if (!background_) return commitHere();
    Background& queue = *background_;
    {
        const std::lock_guard lock(queue.mutex);
        if (queue.commitCalled) return false;
        queue.commitCalled = true;
        queue.commitAsked = true;
    }
    queue.changed.notify_all();
    if (queue.thread.joinable()) queue.thread.join();
    return queue.committed;
}

// The thread: writes the queued pieces in order, then flushes and renames once the commit is
// asked for; a failed write ends the writing (the temporary file goes, as here).
void AtomicFileWriter::runBackground() {
    Background& queue = *background_;
    for (;;) {
        std::unique_lock lock(queue.mutex);
        queue.changed.wait(
            lock, [&] { return !queue.queue.empty() || queue.commitAsked || queue.stopAsked; });
        if (queue.stopAsked) return;
        if (queue.queue.empty()) {
            // Asked to commit with nothing left to write.
            lock.unlock();
            queue.committed = !queue.failed && commitHere();
            return;
        }
        QueuedPiece piece = std::move(queue.queue.front());
        queue.queue.pop_front();
        lock.unlock();

        const std::string_view bytes = piece.bytes();
        const bool written = !queue.failed && appendHere(bytes);
        lock.lock();
        queue.queuedBytes -= bytes.size();
        if (!written) queue.failed = true;
        const bool keep = piece.block.bytes && queue.spare.size() < SpareBuffers &&
                          piece.block.capacity <= SpareBufferMaxCapacity;
        if (keep) {
            piece.block.size = 0;
            queue.spare.push_back(std::move(piece.block));
        }
        lock.unlock();
        piece = QueuedPiece();  // what is not kept is freed here, outside the lock
        queue.changed.notify_all();
    }
}

#ifdef _WIN32

void AtomicFileWriter::open() {
    HANDLE file = createTemporary(path_, temporary_);
    if (file == INVALID_HANDLE_VALUE) return;
    file_ = file;
    created_ = true;
    ok_ = true;
}

bool AtomicFileWriter::appendHere(std::string_view bytes) {
    if (done_) return false;
    if (ok_ && !writeChunks(static_cast<HANDLE>(file_), bytes, steps_)) discard();
    return ok_;
}

bool AtomicFileWriter::commitHere() {
    if (!ok_ || done_) return false;
    HANDLE file = static_cast<HANDLE>(file_);
    bool ok = flushFile(file, steps_);
    ok = CloseHandle(file) != 0 && ok;
    file_ = nullptr;
    ok = ok && moveOverTarget(temporary_, path_, steps_);
    if (!ok) {
        discard();
        return false;
    }
    done_ = true;
    return true;
}

void AtomicFileWriter::discard() {
    if (file_ != nullptr) CloseHandle(static_cast<HANDLE>(file_));
    file_ = nullptr;
    if (created_) DeleteFileW(temporary_.c_str());
    created_ = false;
    ok_ = false;
}

bool renameToFreeName(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target name is taken.
    return MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

#else

void AtomicFileWriter::open() {
    file_ = createTemporary(path_, temporary_);
    created_ = file_ >= 0;
    ok_ = created_;
}

bool AtomicFileWriter::appendHere(std::string_view bytes) {
    if (done_) return false;
#if defined(__linux__)
    // On the writer's own thread, the disk is asked to take each written stretch as it comes
    // (without waiting for it), so that the flush at the commit, which the run waits for, has
    // only the last stretch left to write.
    if (background_) {
        while (ok_ && !bytes.empty()) {
            const std::size_t stretch =
                std::min(bytes.size(), WritebackStretch - (written_ - writebackStarted_));
            if (!writeChunks(file_, bytes.substr(0, stretch), steps_)) {
                discard();
                break;
            }
            bytes.remove_prefix(stretch);
            written_ += stretch;
            if (written_ - writebackStarted_ < WritebackStretch) continue;
            (void)::sync_file_range(file_, static_cast<off_t>(writebackStarted_),
                                    static_cast<off_t>(written_ - writebackStarted_),
                                    SYNC_FILE_RANGE_WRITE);
            writebackStarted_ = written_;
        }
        return ok_;
    }
#endif
    if (ok_ && !writeChunks(file_, bytes, steps_)) discard();
    return ok_;
}

bool AtomicFileWriter::commitHere() {
    if (!ok_ || done_) return false;
    bool ok = flushFile(file_, steps_);
    ok = ::close(file_) == 0 && ok;
    file_ = -1;
    // rename replaces whatever is at the target's name, a symbolic link included, and never
    // follows it.
    ok =
        ok && steps_.allow(FileStep::Rename) && std::rename(temporary_.c_str(), path_.c_str()) == 0;
    if (!ok) {
        discard();
        return false;
    }
    syncFolder(folderOf(path_));
    done_ = true;
    return true;
}

void AtomicFileWriter::discard() {
    if (file_ >= 0) ::close(file_);
    file_ = -1;
    // Only a temporary file this writer made is removed (a name it found taken is another's).
    if (created_) ::unlink(temporary_.c_str());
    created_ = false;
    ok_ = false;
}

bool renameToFreeName(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A hard link fails when the name is taken; the old name is then dropped. Where links are
    // not offered either, the name is tested first (the working-folder lock keeps Zendrik's own
    // runs apart).
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    struct stat status {};
    if (::lstat(to.c_str(), &status) == 0 || errno != ENOENT) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

#endif

}  // namespace zendrik
