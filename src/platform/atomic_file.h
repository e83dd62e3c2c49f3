// Replacing a whole file atomically: the new bytes go to a fresh temporary file in the target's
// folder, are flushed to the disk and the temporary file is then renamed over the target. A
// reader (or a crash) sees either the old file or the new one, never a part of either; a failure
// at any step leaves the old file byte for byte and removes the temporary file. A symbolic link
// at the target is replaced by the new file, never written through.
//
// The low-level steps go through FileSteps so that tests can make a chosen write, flush or rename
// fail; SystemFileSteps is the real file system.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace zendrik {

// A block of memory for the pieces of a file: the first `size` of its `capacity` bytes are the
// piece (the rest is not cleared). A writer and its caller pass blocks back and forth (see
// AtomicFileWriter::exchange), so that a file streamed in pieces neither copies every piece nor
// touches fresh memory for each.
struct ByteBlock {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;

    std::string_view content() const { return {bytes.get(), size}; }
};

// The three steps of a replacement that can fail once the temporary file exists.
enum class FileStep { Write, Flush, Rename };

class FileSteps {
  public:
    virtual ~FileSteps() = default;
    // True when this step should go ahead; a test seam returns false to make it fail. Called
    // once before every write of a chunk, every flush and every rename.
    virtual bool allow(FileStep step) = 0;
};

// The real file system: every step goes ahead.
class SystemFileSteps final : public FileSteps {
  public:
    bool allow(FileStep) override { return true; }
};

// Fails the nth step of one kind (1 = the first) and lets every other step go ahead; counts
// every step it was asked about.
class FailingFileSteps final : public FileSteps {
  public:
    FailingFileSteps(FileStep failing, int nth) : failing_(failing), nth_(nth) {}
    bool allow(FileStep step) override;
    int count(FileStep step) const { return counts_[static_cast<int>(step)]; }

  private:
    FileStep failing_;
    int nth_;
    int counts_[3] = {0, 0, 0};
};

// Writes bytes as the whole content of path through a temporary file in the same folder (see
// above). False on any failure, with the old file untouched and no temporary file left.
[[nodiscard]] bool replaceFileAtomically(const std::string& path, std::string_view bytes);
[[nodiscard]] bool replaceFileAtomically(const std::string& path, std::string_view bytes,
                                         FileSteps& steps);

// The same replacement for a file written piece by piece, so that a large file never has to be
// held in memory whole: the pieces go to the temporary file as they come, and commit flushes it
// and renames it over the target. Until then the old file stays as it was; a writer destroyed
// without a successful commit (or after a failed append) removes its temporary file and leaves
// the target untouched.
//
// Written InBackground, the writes, the flush and the rename run on a thread of the writer's own,
// so that the caller goes on computing meanwhile: append queues the bytes and returns (waiting
// only while MaxQueuedBytes are queued already), and a failed write is known at the latest by
// commit, which waits for the thread. The temporary file is still made by the constructor, so a
// folder that cannot take it fails at once. Every end state is the same as written here.
enum class FileWriting { Here, InBackground };

class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(const std::string& path, FileWriting writing = FileWriting::Here);
    AtomicFileWriter(const std::string& path, FileSteps& steps,
                     FileWriting writing = FileWriting::Here);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything failed (the temporary file could not be made, or a write failed);
    // further appends then write nothing. In the background a failure shows once the thread
    // has met it.
    bool ok() const;
    bool append(std::string_view bytes);
    // The same for bytes the writer may keep, which spares a copy in the background.
    bool appendOwned(std::string&& bytes);
    // The same for bytes that others read meanwhile and nobody changes: in the background the
    // writer holds them (no copy) until they are written.
    bool appendShared(std::shared_ptr<const std::string> bytes);
    // Appends a filled block's piece as appendOwned does, without copying it, and returns an
    // empty block of the same capacity to fill next: here the same block; in the background one
    // written out before when one is spare, else a block without memory (the caller makes its
    // own). A failure shows as for append, through ok() and commit.
    ByteBlock exchange(ByteBlock&& filled);
    // Flushes and renames; false (with the target untouched) when that or any earlier step
    // failed. Appends after a commit write nothing and return false.
    [[nodiscard]] bool commit();
    // In the background: the flush and the rename follow the queued bytes on the thread, and
    // commit then only waits for them. Nothing to do here.
    void commitInBackground();

  private:
    struct Background;
    void open();
    void discard();
    bool appendHere(std::string_view bytes);
    bool commitHere();
    void startBackground();
    void runBackground();

    std::string path_;
#ifdef _WIN32
    std::wstring temporary_;  // the system's own name, not converted back and forth
#else
    std::string temporary_;
#endif
    SystemFileSteps systemSteps_;
    FileSteps& steps_;
#ifdef _WIN32
    void* file_ = nullptr;  // a HANDLE; nullptr when closed
#else
    int file_ = -1;
#endif
#if defined(__linux__)
    // In the background: bytes written, and how many of them the disk was asked to take.
    std::size_t written_ = 0;
    std::size_t writebackStarted_ = 0;
#endif
    bool created_ = false;  // the temporary file exists and is this writer's
    bool ok_ = false;
    bool done_ = false;
    // While it runs, the thread alone touches the file and the fields above.
    std::unique_ptr<Background> background_;
};

// Renames from to a name that must be free: fails, moving nothing, when anything (a file, a
// folder, a link) is at to. The check and the move are one step of the system where it offers
// one, so that two programs can never both take the same free name.
[[nodiscard]] bool renameToFreeName(const std::string& from, const std::string& to);

}  // namespace zendrik
