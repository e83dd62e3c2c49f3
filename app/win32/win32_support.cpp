/*
 * Carries text to and from window controls through the path conversions, and turns layout lengths
 * into device pixels. Carriage returns added for a control are still there when its text is read
 * back.
 */
#include "win32_support.h"

#include "platform/win32_paths.h"

namespace zendrik {

std::wstring controlText(std::string_view text) {
    const std::wstring wide = widePath(text);
    std::wstring shown;
    shown.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // A line feed gets a carriage return only if none precedes it, so an existing CR LF is not
        // doubled.
        if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r')) shown += L'\r';
        shown += wide[i];
    }
    return shown;
}

std::string windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One extra place holds the terminating null; the resize below drops it.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return narrowPath(text);
}

std::string dialogItemText(HWND dialog, int id) {
    return windowText(GetDlgItem(dialog, id));
}

void setDialogItemText(HWND dialog, int id, std::string_view text) {
    SetDlgItemTextW(dialog, id, controlText(text).c_str());
}

int scaledPixels(HWND window, int pixels) {
    HDC context = GetDC(window);
    const int dpi = GetDeviceCaps(context, LOGPIXELSY);
    ReleaseDC(window, context);
    constexpr int LayoutDpi = 96;
    return MulDiv(pixels, dpi > 0 ? dpi : LayoutDpi, LayoutDpi);
}

}  // namespace zendrik
