/*
 * Gives a test its own folder under the system's temporary directory, created by the constructor
 * and removed with its contents by the destructor. Names are UTF-8 and taken relative to that
 * folder.
 */
#include "support/temp_folder.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include "support/utf8_path.h"

namespace zendrik::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    std::random_device device;
    std::ostringstream name;
    // The process id separates parallel test programs, the counter separates objects within one,
    // and the random number helps avoid folders left by earlier runs.
    name << "zendrik-test-" << currentProcessId() << "-" << counter++ << "-" << device();
    const fs::path folder = fs::temp_directory_path() / name.str();
    fs::create_directories(folder);
    path_ = utf8Text(folder);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Owner rights come back first, since a test may have taken them away and removal needs them.
    // The error_code overloads report failures without throwing from the destructor.
    fs::permissions(utf8Path(path_), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(utf8Path(path_), ec);
}

std::string TempFolder::file(std::string_view name) const {
    return utf8Text((utf8Path(path_) / utf8Path(name)).make_preferred());
}

// Creates missing parent folders and replaces existing content; binary mode keeps line ends as
// given.
std::string TempFolder::write(std::string_view name, std::string_view bytes) const {
    const fs::path target = (utf8Path(path_) / utf8Path(name)).make_preferred();
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return utf8Text(target);
}

// A missing file reads as an empty string.
std::string TempFolder::read(std::string_view name) const {
    std::ifstream in((utf8Path(path_) / utf8Path(name)).make_preferred(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string TempFolder::makeFolder(std::string_view name) const {
    const fs::path target = (utf8Path(path_) / utf8Path(name)).make_preferred();
    fs::create_directories(target);
    return utf8Text(target);
}

}  // namespace zendrik::testing
