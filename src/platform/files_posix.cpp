// The file layer on POSIX systems: names are passed to the system as they are.
#ifndef _WIN32

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/files.h"

namespace zendrik {

namespace fs = std::filesystem;

// The length comes from seeking to the end and back, and the read must then deliver exactly that
// many bytes, so a file that shrinks in between is a failure. After a failure out is empty, never
// a partial text.
bool readWholeFile(const std::string& path, std::string& out, std::size_t roomPerByte) {
    out.clear();
    std::error_code ec;
    // Checked before the open, because fopen can succeed on a folder on POSIX and opening a pipe
    // for reading can wait for a writer.
    if (!fs::is_regular_file(path, ec)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        const auto bytes = static_cast<std::size_t>(size);
        reserveRoom(out, bytes, roomPerByte);
        out.resize(bytes);
        ok = size == 0 || std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

bool readFileStart(const std::string& path, std::size_t maxBytes, std::string& out) {
    out.clear();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    out.resize(maxBytes);
    const std::size_t got = std::fread(out.data(), 1, maxBytes, file);
    // A short read is good only at the end of the file. With maxBytes 512 and a file of 100 bytes,
    // got is 100 and feof is set, so out is cut to 100 bytes; a read error leaves feof unset and
    // out empty.
    const bool ok = got == maxBytes || std::feof(file) != 0;
    std::fclose(file);
    out.resize(ok ? got : 0);
    return ok;
}

bool writeWholeFile(const std::string& path, std::string_view bytes) {
    return replaceFileAtomically(path, bytes);
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    // Opening the file is the test for read permission: a file that is there but may not be read
    // counts as absent.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

bool folderExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool renameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool pathTaken(const std::string& path) {
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link takes the name too. An
    // error other than "not found" gives another type and therefore also counts as taken.
    const auto status = fs::symlink_status(path, ec);
    return status.type() != fs::file_type::not_found;
}

bool deleteFile(const std::string& path) {
    std::error_code ec;
    // std::remove would delete an empty folder, so folders are refused first. The test follows
    // links, so a link to a folder is refused as well.
    if (fs::is_directory(path, ec)) return false;
    return std::remove(path.c_str()) == 0;
}

std::optional<std::vector<FolderEntry>> listFolder(const std::string& path) {
    std::error_code ec;
    const fs::path folder = path.empty() ? fs::path(".") : fs::path(path);
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    // directory_iterator leaves out the two dot entries, so they are put in by hand, ahead of the
    // others.
    std::vector<FolderEntry> entries{{".", true}, {"..", true}};
    for (const fs::directory_entry& entry : it) {
        std::error_code typeError;
        // An entry whose type cannot be found out is listed as not being a folder instead of
        // ending the listing.
        entries.push_back({entry.path().filename().string(), entry.is_directory(typeError)});
    }
    return entries;
}

std::string currentDirectory() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string(".") : cwd.string();
}

}  // namespace zendrik

#endif
