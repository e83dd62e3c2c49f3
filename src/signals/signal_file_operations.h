// The file operations through which the bitmap swap moves files and keeps its record: asking
// whether anything is at a path, renaming to a free name, and replacing or deleting the record.
// The swap takes them as an interface so that tests can make a chosen operation fail, or stop
// the swap there as a kill would; SystemFileOperations is the real file system.
#pragma once

#include <string>
#include <string_view>

namespace zendrik {

class SignalFileOperations {
  public:
    virtual ~SignalFileOperations() = default;
    // True when anything (file, folder, link) is at the path.
    virtual bool pathExists(const std::string& path) = 0;
    // Moves a file to a free name; false, moving nothing, when it did not move or the name was
    // taken.
    virtual bool renameFile(const std::string& from, const std::string& to) = 0;
    // Replaces the record atomically; false when the old record stays.
    virtual bool writeRecord(const std::string& path, std::string_view text) = 0;
    virtual bool deleteRecord(const std::string& path) = 0;
};

class SystemFileOperations : public SignalFileOperations {
  public:
    bool pathExists(const std::string& path) override;
    bool renameFile(const std::string& from, const std::string& to) override;
    bool writeRecord(const std::string& path, std::string_view text) override;
    bool deleteRecord(const std::string& path) override;
};

}  // namespace zendrik
