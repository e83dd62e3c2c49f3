#include "signals/signal_file_operations.h"

#include "platform/files.h"

namespace zendrik {

bool SystemFileOperations::pathExists(const std::string& path) {
    // Anything but a plain "not found" counts as occupied, so that a doubtful name is never
    // overwritten.
    return pathTaken(path);
}

bool SystemFileOperations::renameFile(const std::string& from, const std::string& to) {
    return zendrik::renameFile(from, to);
}

}  // namespace zendrik
