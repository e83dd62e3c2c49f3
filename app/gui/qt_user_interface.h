// The user interface services as Qt message boxes: the error box, the Yes/No question and the
// information box, each owned by the window the user is working in.
#pragma once

#include "platform/user_interface.h"

namespace zendrik {

class QtUserInterface : public UserInterface {
  public:
    bool showError(std::string_view message, std::optional<std::string_view> detail) override;
    using UserInterface::showError;
    bool askYesNo(std::string_view caption, std::string_view text) override;
    void showInformation(std::string_view caption, std::string_view text) override;
};

}  // namespace zendrik
