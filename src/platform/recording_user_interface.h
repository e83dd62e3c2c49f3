// A UserInterface for tests: keeps every box it was asked to show, answers questions from a
// script, and records the progress positions it was sent.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/user_interface.h"

namespace zendrik {

struct RecordedMessage {
    enum class Kind { Error, Question, Information };
    Kind kind;
    std::string caption;
    std::string text;  // the full box text ("%s\n\n%s" for errors with a detail)
};

class RecordingUserInterface : public UserInterface {
  public:
    bool showError(std::string_view message, std::optional<std::string_view> detail) override;
    using UserInterface::showError;
    bool askYesNo(std::string_view caption, std::string_view text) override;
    void showInformation(std::string_view caption, std::string_view text) override;

    // Answers for the next questions, in order; once used up, questions are answered with
    // defaultAnswer.
    std::deque<bool> answers;
    bool defaultAnswer = true;
    std::vector<RecordedMessage> messages;

    std::vector<std::string> errors() const;
};

class RecordingProgressSink : public ProgressSink {
  public:
    void setRange(int low, int high) override {
        rangeLow = low;
        rangeHigh = high;
    }
    void setPosition(int position) override { positions.push_back(position); }

    int rangeLow = 0;
    int rangeHigh = 0;
    std::vector<int> positions;
};

}  // namespace zendrik
