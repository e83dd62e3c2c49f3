// The boxes of the Windows program: errors, questions and information as message boxes owned by
// the active window, and the forwarding that shows the boxes of a run on the worker thread on
// the window's own thread (the worker waits for the answer).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "platform/user_interface.h"

namespace zendrik {

// Sent to the main window with a std::function<void()>* in lParam: call it on this thread.
inline constexpr UINT CallOnWindowThreadMessage = WM_APP + 3;

class MessageBoxUserInterface : public UserInterface {
  public:
    bool showError(std::string_view message, std::optional<std::string_view> detail) override;
    using UserInterface::showError;
    bool askYesNo(std::string_view caption, std::string_view text) override;
    void showInformation(std::string_view caption, std::string_view text) override;
};

class WindowThreadUserInterface : public UserInterface {
  public:
    explicit WindowThreadUserInterface(UserInterface& target)
        : target_(target), windowThread_(GetCurrentThreadId()) {}
    // The window whose thread shows the boxes; it handles CallOnWindowThreadMessage.
    void setWindow(HWND window) { window_ = window; }

    bool showError(std::string_view message, std::optional<std::string_view> detail) override;
    using UserInterface::showError;
    bool askYesNo(std::string_view caption, std::string_view text) override;
    void showInformation(std::string_view caption, std::string_view text) override;

  private:
    void onWindowThread(const std::function<void()>& call);

    UserInterface& target_;
    DWORD windowThread_;
    std::atomic<HWND> window_ = nullptr;
};

}  // namespace zendrik
