#include "platform/file_problem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zendrik {

std::string fileReadProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status entry = fs::symlink_status(path, error);
    if (error || !fs::exists(entry)) return "the file does not exist";
    const fs::file_status target = fs::status(path, error);
    if (fs::is_symlink(entry) && (error || !fs::exists(target)))
        return "it is a link to a file that does not exist";
    if (fs::is_directory(target)) return "it is a folder, not a file";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        const int cause = errno;
        if (cause == EACCES || cause == EPERM) return "no permission to read it";
        return std::strerror(cause);
    }
    std::fclose(file);
    return {};
}

}  // namespace zendrik
