/*
 * Shows blocking message boxes, and lets another thread show them through the main window's
 * thread. Each forwarded call is wrapped in a closure that writes its answer into the waiting
 * caller's stack frame, so the send must stay synchronous.
 */
#include "win32_user_interface.h"

#include <string>

#include "win32_support.h"

namespace zendrik {

bool MessageBoxUserInterface::showError(std::string_view message,
                                        std::optional<std::string_view> detail) {
    MessageBoxW(GetActiveWindow(), controlText(errorBoxText(message, detail)).c_str(), L"Error",
                MB_OK | MB_ICONERROR);
    return true;
}

bool MessageBoxUserInterface::askYesNo(std::string_view caption, std::string_view text) {
    // A box that cannot be shown returns 0 and so counts as No.
    return MessageBoxW(GetActiveWindow(), controlText(text).c_str(), controlText(caption).c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void MessageBoxUserInterface::showInformation(std::string_view caption, std::string_view text) {
    MessageBoxW(GetActiveWindow(), controlText(text).c_str(), controlText(caption).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

void WindowThreadUserInterface::onWindowThread(const std::function<void()>& call) {
    // The atomic is read once, so the null test and the send use the same handle even if setWindow
    // runs in between.
    HWND window = window_;
    if (GetCurrentThreadId() == windowThread_ || window == nullptr) {
        call();
        return;
    }
    // The worker waits here until the box is closed; the texts it passed stay alive.
    SendMessageW(window, CallOnWindowThreadMessage, 0, reinterpret_cast<LPARAM>(&call));
}

bool WindowThreadUserInterface::showError(std::string_view message,
                                          std::optional<std::string_view> detail) {
    // Stays false if the closure never runs, for instance because the window is already gone.
    bool result = false;
    onWindowThread([&] { result = target_.showError(message, detail); });
    return result;
}

bool WindowThreadUserInterface::askYesNo(std::string_view caption, std::string_view text) {
    bool result = false;
    onWindowThread([&] { result = target_.askYesNo(caption, text); });
    return result;
}

void WindowThreadUserInterface::showInformation(std::string_view caption, std::string_view text) {
    onWindowThread([&] { target_.showInformation(caption, text); });
}

}  // namespace zendrik
