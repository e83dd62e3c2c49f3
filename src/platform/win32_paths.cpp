/*
 * Converts names between UTF-8 and UTF-16 with two system calls each way, one for the length
 * needed and one to fill a string of that size. A failed length query gives an empty string.
 */
#ifdef _WIN32

#include "platform/win32_paths.h"

#include <windows.h>

#include <climits>

namespace zendrik {

namespace {

std::wstring wideFromCodePage(std::string_view text, UINT codePage, DWORD flags) {
    // The system call takes its length as an int and fails on 0.
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), length, wide.data(), needed);
    return wide;
}

}  // namespace

std::wstring widePath(std::string_view path) {
    if (path.empty()) return {};
    // The flag makes bytes that are not UTF-8, such as a lone 0xE9, fail instead of being
    // replaced; the empty result then leads to the second reading.
    std::wstring wide = wideFromCodePage(path, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (wide.empty()) wide = wideFromCodePage(path, CP_ACP, 0);
    return wide;
}

std::string narrowPath(std::wstring_view path) {
    if (path.empty() || path.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int length = static_cast<int>(path.size());
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, path.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), length, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

}  // namespace zendrik

#endif
