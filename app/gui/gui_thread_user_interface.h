// The user interface of a run that works on a worker thread: every error box, question and
// information box is shown on the GUI thread (the worker waits for the answer), so the stages'
// messages and questions stay exactly as they are while the window keeps responding.
#pragma once

#include <QObject>

#include "platform/user_interface.h"

namespace zendrik {

class GuiThreadUserInterface : public UserInterface {
  public:
    // guiObject lives on the GUI thread (the application); target shows the boxes there.
    GuiThreadUserInterface(UserInterface& target, QObject* guiObject)
        : target_(target), guiObject_(guiObject) {}

    bool showError(std::string_view message, std::optional<std::string_view> detail) override;
    using UserInterface::showError;
    bool askYesNo(std::string_view caption, std::string_view text) override;
    void showInformation(std::string_view caption, std::string_view text) override;

  private:
    template <typename Call>
    void onGuiThread(Call call);

    UserInterface& target_;
    QObject* guiObject_;
};

}  // namespace zendrik
