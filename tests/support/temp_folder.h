// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the test. The paths it gives use the platform's separator, as the program's own do.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zendrik::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;
    // Writes a file (creating its folders) and returns its full path.
    std::string write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;
    std::string makeFolder(std::string_view name) const;

  private:
    std::string path_;
};

}  // namespace zendrik::testing
