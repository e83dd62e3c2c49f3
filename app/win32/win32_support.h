// Small pieces every window of zendrik.exe uses: texts between the program's UTF-8 and the
// controls' UTF-16, owned GDI objects, and the dialog procedure that reaches the C++ object
// behind a dialog through DWLP_USER.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace zendrik {

// A program text as a control shows it: UTF-16, line ends as CR LF.
std::wstring controlText(std::string_view text);
// A control's text (or a window's caption) as UTF-8.
std::string windowText(HWND window);
std::string dialogItemText(HWND dialog, int id);
void setDialogItemText(HWND dialog, int id, std::string_view text);

struct GdiObjectDeleter {
    void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
using OwnedBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

// Pixels of the dialogs' 96-dpi layout at the window's own resolution.
int scaledPixels(HWND window, int pixels);

// The dialog procedure of a class with `INT_PTR handle(HWND, UINT, WPARAM, LPARAM)`: the object is
// passed as the dialog's init parameter and kept in DWLP_USER.
template <typename Dialog>
INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr) return FALSE;
    return self->handle(dialog, message, wParam, lParam);
}

// Shows a modal dialog of the program's resources for the object; -1 when it cannot be shown.
template <typename Dialog>
INT_PTR showModal(HWND owner, int resource, Dialog& dialog) {
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), owner,
                           &dialogProcedure<Dialog>, reinterpret_cast<LPARAM>(&dialog));
}

}  // namespace zendrik
