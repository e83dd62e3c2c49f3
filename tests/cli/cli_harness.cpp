#include "cli/cli_harness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace zendrik::testing {

namespace fs = std::filesystem;

namespace {

std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

CliWorkFolder::CliWorkFolder() {
    static std::atomic<int> counter{0};
    std::random_device device;
    std::ostringstream name;
    name << "zendrik-cli-test-" << ::getpid() << "-" << counter++ << "-" << device();
    const fs::path folder = fs::temp_directory_path() / name.str();
    fs::create_directories(folder / "work");
    path_ = (folder / "work").string();
}

CliWorkFolder::~CliWorkFolder() {
    std::error_code ec;
    fs::remove_all(fs::path(path_).parent_path(), ec);
}

std::string CliWorkFolder::file(std::string_view name) const {
    return (fs::path(path_) / std::string(name)).string();
}

std::string CliWorkFolder::write(std::string_view name, std::string_view bytes) const {
    const fs::path target = fs::path(path_) / std::string(name);
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return target.string();
}

std::string CliWorkFolder::read(std::string_view name) const {
    return readFile(fs::path(path_) / std::string(name));
}

bool CliWorkFolder::exists(std::string_view name) const {
    return fs::exists(fs::path(path_) / std::string(name));
}

void CliWorkFolder::copyIn(const std::string& source, std::string_view name) const {
    const fs::path target = fs::path(path_) / std::string(name);
    fs::create_directories(target.parent_path());
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

CliResult CliWorkFolder::run(const std::vector<std::string>& arguments,
                             std::string_view subfolder) const {
    const fs::path outFile = fs::path(path_).parent_path() / "stdout.txt";
    const fs::path errFile = fs::path(path_).parent_path() / "stderr.txt";
    const std::string folder =
        subfolder.empty() ? path_ : (fs::path(path_) / std::string(subfolder)).string();
    std::string command = "cd " + shellQuoted(folder) + " && env";
    if (environment_.count("ZENDRIK_LAUNCHER") == 0) command += " -u ZENDRIK_LAUNCHER";
    for (const auto& [name, value] : environment_) command += " " + shellQuoted(name + "=" + value);
    command += " " + shellQuoted(ZENDRIK_CLI_PATH);
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    command +=
        " </dev/null >" + shellQuoted(outFile.string()) + " 2>" + shellQuoted(errFile.string());
    CliResult result;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(outFile);
    result.err = readFile(errFile);
    return result;
}

void CliWorkFolder::setEnvironment(const std::string& name, const std::string& value) {
    environment_[name] = value;
}

}  // namespace zendrik::testing
