// The two file operations through which the bitmap swap moves files: asking whether anything
// is at a path, and renaming. The swap takes them as an interface so that tests can make a
// chosen operation fail; SystemFileOperations is the real file system.
#pragma once

#include <string>

namespace zendrik {

class SignalFileOperations {
  public:
    virtual ~SignalFileOperations() = default;
    // True when anything (file, folder, link) is at the path: a rename onto it must not happen.
    virtual bool pathExists(const std::string& path) = 0;
    // Moves a file to a free name; false when it did not move.
    virtual bool renameFile(const std::string& from, const std::string& to) = 0;
};

class SystemFileOperations : public SignalFileOperations {
  public:
    bool pathExists(const std::string& path) override;
    bool renameFile(const std::string& from, const std::string& to) override;
};

}  // namespace zendrik
