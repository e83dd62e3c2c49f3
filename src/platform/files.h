// Files and folders: whole-file reading and writing, existence, rename, delete, folder listing and
// the joining of folders and names with the platform's separator. Names are UTF-8 on every
// system; on Windows they reach the system as UTF-16, so any name works.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zendrik {

#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

// Reads the whole file into out; false when it cannot be opened as a file or read whole. With
// roomPerByte above 1, out has room for that many times the file's size, so that it can take a
// longer text later without moving (room never written costs address space only).
[[nodiscard]] bool readWholeFile(const std::string& path, std::string& out,
                                 std::size_t roomPerByte = 1);
// Room in out for roomPerByte times `bytes`, as far as memory allows: the room is a help to what
// comes later, never a need, so a request the system refuses leaves out as it was.
void reserveRoom(std::string& out, std::size_t bytes, std::size_t roomPerByte);
// Replaces the file by the bytes atomically (platform/atomic_file.h): on any failure, reported
// as false, the old file stays as it was.
// Reads at most maxBytes from the start of the file into out; false when it cannot be opened as a
// file or read.
[[nodiscard]] bool readFileStart(const std::string& path, std::size_t maxBytes, std::string& out);
[[nodiscard]] bool writeWholeFile(const std::string& path, std::string_view bytes);
// True when the path names an existing regular file that can be opened for reading.
bool fileExists(const std::string& path);
// True when the path names an existing folder.
bool folderExists(const std::string& path);
// Moves a file to a new name, replacing a file of that name in one step (on Windows written
// through to the disk before it returns).
[[nodiscard]] bool renameFile(const std::string& from, const std::string& to);
// True when anything has the name: a file, a folder, a link (even a dangling one). A name that
// cannot be checked counts as taken, so that a doubtful name is never written over.
bool pathTaken(const std::string& path);
// Deletes a file; false when it could not be deleted (an absent file included).
bool deleteFile(const std::string& path);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};
// The entries of a folder, "." and ".." first as the run-time library lists them, then the rest
// in the order the system gives them. Empty when the path is not a folder that can be opened.
std::optional<std::vector<FolderEntry>> listFolder(const std::string& path);

// folder + separator + name. A backslash inside the name (route text written for the
// simulator's home platform) also separates folders, so it becomes a slash on POSIX; on Windows
// every slash of folder and name becomes a backslash, so a path is shown in one style.
std::string joinPath(std::string_view folder, std::string_view name);
// The folder that holds the given one; a root stays a root, and a relative name with a single
// part gives ".". On Windows the result has backslashes only.
std::string parentFolder(std::string_view folder);
// The path made absolute against the current working directory; "." parts are dropped, ".."
// parts are kept (a folder reached through a link may have another parent).
std::string absolutePath(std::string_view path);
// The current working directory of the process (UTF-8 on every system).
std::string currentDirectory();

}  // namespace zendrik
