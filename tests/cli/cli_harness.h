// Runs zendrik-cli in a fresh working folder and keeps what it printed and its exit status.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zendrik::testing {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

class CliWorkFolder {
  public:
    CliWorkFolder();
    ~CliWorkFolder();
    CliWorkFolder(const CliWorkFolder&) = delete;
    CliWorkFolder& operator=(const CliWorkFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;
    std::string write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    // Copies a file or folder tree into the work folder under the given name.
    void copyIn(const std::string& source, std::string_view name) const;

    // Runs zendrik-cli with the arguments, the work folder (or a folder inside it) being the
    // current directory. ZENDRIK_LAUNCHER is removed from its environment unless set here.
    CliResult run(const std::vector<std::string>& arguments, std::string_view subfolder = {}) const;

    // An environment variable for the runs that follow.
    void setEnvironment(const std::string& name, const std::string& value);

  private:
    std::string path_;
    std::map<std::string, std::string> environment_;
};

}  // namespace zendrik::testing
