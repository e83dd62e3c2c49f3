// The joining and splitting of paths, the same code on every system; the file and folder calls
// themselves are in files_posix.cpp and files_win32.cpp.
#include "platform/files.h"

namespace zendrik {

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

}  // namespace zendrik
