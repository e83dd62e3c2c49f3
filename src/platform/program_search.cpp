/*
 * Turns a bare program name into a full path by trying the folders of a list in order, and tells
 * Windows programs by their first two bytes. findProgramOnPath only supplies the PATH;
 * findProgramIn does the walk and stops at the first candidate that isExecutableFile accepts.
 */
#include "platform/program_search.h"

#include <cstdlib>
#include <fstream>

#include "platform/files.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace zendrik {

namespace {

#ifdef _WIN32
constexpr char PathListSeparator = ';';
#else
constexpr char PathListSeparator = ':';
#endif

constexpr std::string_view WindowsProgramMark = "MZ";

bool isExecutableFile(const std::string& path) {
#ifdef _WIN32
    return fileExists(path);
#else
    // The file test is needed beside access, since folders usually carry the execute permission
    // too.
    return fileExists(path) && access(path.c_str(), X_OK) == 0;
#endif
}

}  // namespace

std::optional<std::string> findProgramIn(std::string_view name, std::string_view searchPath) {
    if (name.empty() || searchPath.empty()) return std::nullopt;
    std::string fileName(name);
#ifdef _WIN32
    // Any dot in the name counts as an extension: "tool" becomes "tool.exe", but "tool.1" stays as
    // it is.
    if (fileName.find('.') == std::string::npos) fileName += ".exe";
#endif
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = searchPath.find(PathListSeparator, begin);
        // On POSIX "/bin::/opt" gives "/bin", an empty entry and "/opt"; the empty one is searched
        // as ".". A separator at the very end yields one more empty entry.
        const std::string_view folder = searchPath.substr(
            begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        std::string candidate = joinPath(folder.empty() ? "." : folder, fileName);
        if (isExecutableFile(candidate)) return absolutePath(candidate);
        if (end == std::string_view::npos) return std::nullopt;
        begin = end + 1;
    }
}

std::optional<std::string> findProgramOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    return findProgramIn(name, path != nullptr ? path : "");
}

bool isWindowsProgramFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char start[2] = {};
    // A file that cannot be opened or is shorter than two bytes fails the read and so is no
    // Windows program.
    return in.read(start, sizeof(start)) &&
           std::string_view(start, sizeof(start)) == WindowsProgramMark;
}

}  // namespace zendrik
