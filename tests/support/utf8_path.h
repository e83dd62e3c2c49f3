// Test paths from and to UTF-8 texts on every system. A std::filesystem::path made from a narrow
// string reads it in the system's code page on Windows; these read and give UTF-8, as the
// platform layer does.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zendrik::testing {

inline std::filesystem::path utf8Path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The id of this process, for names of temporary folders no other test run uses.
unsigned long currentProcessId();

}  // namespace zendrik::testing
