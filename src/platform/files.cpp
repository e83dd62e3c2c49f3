// The parts of the file layer that are the same code on every system (the joining and splitting
// of paths, the room of a whole-file read); the file and folder calls themselves are in
// files_posix.cpp and files_win32.cpp.
#include "platform/files.h"

#include <new>

namespace zendrik {

void reserveRoom(std::string& out, std::size_t bytes, std::size_t roomPerByte) {
    if (roomPerByte <= 1 || bytes > out.max_size() / roomPerByte) return;
    try {
        out.reserve(bytes * roomPerByte);
    } catch (const std::bad_alloc&) {
        // Read without the room: the next stage then takes fresh memory of its own.
    }
}

namespace {

constexpr bool isSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

#ifdef _WIN32
constexpr std::string_view SeparatorChars = "\\/";
#else
constexpr std::string_view SeparatorChars = "/";
#endif

// Every separator in the platform's own style, so that a path is shown one way.
void appendWithPlatformSeparators(std::string& out, std::string_view text) {
    for (char c : text) out.push_back(c == '\\' || c == '/' ? PathSeparator : c);
}

}  // namespace

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string out;
    out.reserve(folder.size() + 1 + name.size());
#ifdef _WIN32
    appendWithPlatformSeparators(out, folder);
#else
    out += folder;
#endif
    out.push_back(PathSeparator);
    appendWithPlatformSeparators(out, name);
    return out;
}

std::string parentFolder(std::string_view folder) {
    std::string path;
#ifdef _WIN32
    appendWithPlatformSeparators(path, folder);
#else
    path = folder;
#endif
    while (path.size() > 1 && isSeparator(path.back())) path.pop_back();
    if (path.empty()) return ".";
    if (path.size() == 1 && isSeparator(path[0])) return path;
#ifdef _WIN32
    if (path.size() == 2 && path[1] == ':') return path + "\\";
#endif
    const auto cut = path.find_last_of(SeparatorChars);
    if (cut == std::string::npos) {
        if (path == ".") return "..";
        if (path == "..") return std::string("..") + PathSeparator + "..";
        return ".";
    }
    if (std::string_view(path).substr(cut + 1) == "..") return path + PathSeparator + "..";
    std::string parent = path.substr(0, cut);
    if (parent.empty()) return std::string(1, PathSeparator);
#ifdef _WIN32
    if (parent.size() == 2 && parent[1] == ':') parent += '\\';
#endif
    return parent;
}

namespace {

bool isAbsolute(std::string_view path) {
#ifdef _WIN32
    return (path.size() >= 3 && path[1] == ':' && isSeparator(path[2])) ||
           (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]));
#else
    return !path.empty() && path[0] == '/';
#endif
}

}  // namespace

std::string absolutePath(std::string_view path) {
    // Built on currentDirectory and joinPath rather than std::filesystem, whose narrow paths
    // are not UTF-8 on Windows.
    const std::string full =
        isAbsolute(path) ? std::string(path) : joinPath(currentDirectory(), path);
    // The root stays: a drive ("C:"), or one separator of a network path's two; every part
    // after it follows a separator, and empty and "." parts are dropped.
    std::string result;
    std::size_t at = 0;
#ifdef _WIN32
    if (full.size() >= 2 && full[1] == ':') {
        result = full.substr(0, 2);
        at = 2;
    } else if (full.size() >= 2 && isSeparator(full[0]) && isSeparator(full[1])) {
        result = PathSeparator;
        at = 1;
    }
#endif
    while (at < full.size()) {
        while (at < full.size() && isSeparator(full[at])) ++at;
        std::size_t end = at;
        while (end < full.size() && !isSeparator(full[end])) ++end;
        const std::string_view part(full.data() + at, end - at);
        if (!part.empty() && part != ".") {
            result += PathSeparator;
            result += part;
        }
        at = end;
    }
    if (result.empty() || result.back() == ':') result += PathSeparator;
    return result;
}

}  // namespace zendrik
