// The file layer on Windows: the wide-character calls with UTF-16 names, 64-bit file sizes, and
// the replacing move for renames.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/win32_paths.h"

namespace zendrik {

namespace {

// ReadFile and WriteFile move at most a DWORD at a time; whole files go in pieces of this size.
constexpr DWORD FileChunkBytes = DWORD{1} << 30;

// Owns one handle and closes it at the end of the scope, which lets the readers return early
// anywhere. It cannot be copied, since two owners would close the same handle twice.
class FileHandle {
  public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (isOpen()) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now and tells whether the system took the close.
    bool close() {
        const bool ok = CloseHandle(handle_) != 0;
        // Marks the handle as gone, so that the destructor does not close it a second time.
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

  private:
    HANDLE handle_;
};

DWORD attributesOf(const std::string& path) {
    if (path.empty()) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(widePath(path).c_str());
}

bool isFolderAttribute(DWORD attributes) {
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first
    // test a missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isFileAttribute(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// All three sharing modes are given, so a file that another handle holds for writing or deleting
// can still be opened, and this handle does not keep others from renaming or deleting it. The
// caller must ask isOpen before using the result.
FileHandle openForReading(const std::string& path) {
    return FileHandle(CreateFileW(widePath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

// Takes the size once and then reads until that many bytes have arrived: a file of 2.5 GiB comes
// as two pieces of 1 GiB and one of 0.5 GiB. Every failure leaves out empty.
bool readWholeFile(const std::string& path, std::string& out, std::size_t roomPerByte) {
    out.clear();
    if (!isFileAttribute(attributesOf(path))) return false;
    FileHandle file = openForReading(path);
    if (!file.isOpen()) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return false;
    const auto total = static_cast<std::uint64_t>(size.QuadPart);
    // The 64-bit size is compared before it is narrowed: in a 32-bit program a file of 4 GiB plus
    // 10 bytes would otherwise become a size of 10.
    if (total > out.max_size()) return false;
    const auto bytes = static_cast<std::size_t>(total);
    reserveRoom(out, bytes, roomPerByte);
    out.resize(bytes);
    std::size_t done = 0;
    while (done < out.size()) {
        const DWORD want = static_cast<DWORD>(
            std::min<std::size_t>(out.size() - done, static_cast<std::size_t>(FileChunkBytes)));
        DWORD got = 0;
        // A successful read of zero bytes means that the file ended before its measured size. It
        // has to count as a failure, since done would stop growing and the loop would never end.
        if (!ReadFile(file.get(), out.data() + done, want, &got, nullptr) || got == 0) {
            out.clear();
            return false;
        }
        done += got;
    }
    return true;
}

// Unlike in readWholeFile, reaching the end early is no failure here: out is sized for maxBytes
// first and cut to what came, so a shorter file is returned whole.
bool readFileStart(const std::string& path, std::size_t maxBytes, std::string& out) {
    out.clear();
    if (!isFileAttribute(attributesOf(path))) return false;
    FileHandle file = openForReading(path);
    if (!file.isOpen()) return false;
    out.resize(maxBytes);
    std::size_t done = 0;
    while (done < out.size()) {
        const DWORD want = static_cast<DWORD>(
            std::min<std::size_t>(out.size() - done, static_cast<std::size_t>(FileChunkBytes)));
        DWORD got = 0;
        if (!ReadFile(file.get(), out.data() + done, want, &got, nullptr)) {
            out.clear();
            return false;
        }
        if (got == 0) break;
        done += got;
    }
    out.resize(done);
    return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes) {
    return replaceFileAtomically(path, bytes);
}

bool fileExists(const std::string& path) {
    if (!isFileAttribute(attributesOf(path))) return false;
    // The attributes can be read even where the content may not be, so the file is opened as well;
    // the temporary handle closes again at once.
    return openForReading(path).isOpen();
}

bool folderExists(const std::string& path) {
    return isFolderAttribute(attributesOf(path));
}

bool renameFile(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return false;
    // The replacing flag lets an existing file at the new name be overwritten, and the
    // write-through flag makes the call return only once the move is on the disk. Copying is not
    // allowed for, so a move to another volume fails.
    return MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool pathTaken(const std::string& path) {
    if (attributesOf(path) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error = GetLastError();
    // Only the two "not found" errors mean that the name is free. Any other one, such as denied
    // access, says nothing certain, and the name then counts as taken.
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

bool deleteFile(const std::string& path) {
    if (!isFileAttribute(attributesOf(path))) return false;
    return DeleteFileW(widePath(path).c_str()) != 0;
}

std::optional<std::vector<FolderEntry>> listFolder(const std::string& path) {
    const std::string folder = path.empty() ? std::string(".") : path;
    if (!folderExists(folder)) return std::nullopt;
    std::wstring pattern = widePath(folder);
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern.push_back(L'\\');
    pattern.push_back(L'*');
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    // The dot entries are put in first and skipped when the search reports them. The search does
    // not report them for the root of a drive, so this way every listing has them exactly once.
    std::vector<FolderEntry> entries{{".", true}, {"..", true}};
    // FindFirstFileW has already filled in the first entry, so the body runs before the next one
    // is fetched. A continue inside still goes on to FindNextFileW.
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        entries.push_back(
            {narrowPath(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

std::string currentDirectory() {
    // Asked without a buffer, the call returns the length with the terminating zero; when it
    // succeeds with one, the length without it. For C:\work needed is 8 and length is 7.
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return ".";
    std::wstring wide(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, wide.data());
    // A length that is not below needed means that the current folder changed to a longer name
    // between the two calls, and the buffer was not filled.
    if (length == 0 || length >= needed) return ".";
    wide.resize(length);
    return narrowPath(wide);
}

}  // namespace zendrik

#endif
