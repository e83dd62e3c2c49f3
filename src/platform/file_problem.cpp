/*
 * Checks the name itself, then what it leads to, and finally tries a real open, so that the most
 * specific reason is given.
 */
#include "platform/file_problem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include "platform/win32_paths.h"
#endif

namespace zendrik {

std::string fileReadProblem(const std::string& path) {
    namespace fs = std::filesystem;
    // Names are UTF-8; on Windows a narrow path would be read in the system code page.
#ifdef _WIN32
    const fs::path name(widePath(path));
#else
    const fs::path name(path);
#endif
    std::error_code error;
    // symlink_status does not follow links, so a dangling link passes the next test and gets its
    // own message.
    const fs::file_status entry = fs::symlink_status(name, error);
    if (error || !fs::exists(entry)) return "the file does not exist";
    const fs::file_status target = fs::status(name, error);
    if (fs::is_symlink(entry) && (error || !fs::exists(target)))
        return "it is a link to a file that does not exist";
    // If status failed for a name that is no link, this is false and the open below supplies the
    // reason.
    if (fs::is_directory(target)) return "it is a folder, not a file";
#ifdef _WIN32
    std::FILE* file = _wfopen(name.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) {
        const int cause = errno;
        if (cause == EACCES || cause == EPERM) return "no permission to read it";
        return std::strerror(cause);
    }
    std::fclose(file);
    return {};
}

}  // namespace zendrik
