#include "signals/signal_file_operations.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace zendrik {

bool SystemFileOperations::pathExists(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    // Anything but a plain "not found" counts as occupied, so that a doubtful name is never
    // overwritten.
    return !(status.type() == std::filesystem::file_type::not_found);
}

bool SystemFileOperations::renameFile(const std::string& from, const std::string& to) {
    return zendrik::renameFile(from, to);
}

}  // namespace zendrik
