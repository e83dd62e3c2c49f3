// The UserInterface of the command-line program: errors go to standard error as
// "Error: MESSAGE" followed by the detail line, information to standard output, and a Yes/No
// question takes a preset answer, else asks the terminal a person sits at, else answers yes.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>

#include "platform/user_interface.h"

namespace zendrik {

class ConsoleUserInterface : public UserInterface {
  public:
    // The output streams are switched to keep their line ends as written (keepLineEndsAsWritten).
    ConsoleUserInterface(std::FILE* out = stdout, std::FILE* err = stderr, std::FILE* in = stdin);

    bool showError(std::string_view message, std::optional<std::string_view> detail) override;
    using UserInterface::showError;
    bool askYesNo(std::string_view caption, std::string_view text) override;
    void showInformation(std::string_view caption, std::string_view text) override;
    // On standard error, below the errors it counts.
    void showRepeatNotice(std::string_view text) override;

    // The answer given on the command line for every question, if any.
    std::optional<bool> presetAnswer;
    // Called before anything is written, so that a progress line on the terminal can be wiped.
    std::function<void()> beforeWriting;

  private:
    std::FILE* out_;
    std::FILE* err_;
    std::FILE* in_;
};

}  // namespace zendrik
