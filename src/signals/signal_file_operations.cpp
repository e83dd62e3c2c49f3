#include "signals/signal_file_operations.h"

#include "platform/atomic_file.h"
#include "platform/files.h"

namespace zendrik {

bool SystemFileOperations::pathExists(const std::string& path) {
    // Anything but a plain "not found" counts as occupied, so that a doubtful name is never
    // overwritten.
    return pathTaken(path);
}

bool SystemFileOperations::renameFile(const std::string& from, const std::string& to) {
    return renameToFreeName(from, to);
}

bool SystemFileOperations::writeRecord(const std::string& path, std::string_view text) {
    return writeWholeFile(path, text);
}

bool SystemFileOperations::deleteRecord(const std::string& path) {
    return deleteFile(path);
}

}  // namespace zendrik
