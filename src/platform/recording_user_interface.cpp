/*
 * Stands in for a real user interface by appending every box to one list, messages, in the order
 * of the calls, and returning at once. Questions take their replies from the front of the answers
 * queue.
 */
#include "platform/recording_user_interface.h"

namespace zendrik {

bool RecordingUserInterface::showError(std::string_view message,
                                       std::optional<std::string_view> detail) {
    // The text is stored as errorBoxText builds it, so comparisons must expect the message and its
    // detail together.
    messages.push_back({RecordedMessage::Kind::Error, "Error", errorBoxText(message, detail)});
    return true;
}

bool RecordingUserInterface::askYesNo(std::string_view caption, std::string_view text) {
    messages.push_back({RecordedMessage::Kind::Question, std::string(caption), std::string(text)});
    // The question is recorded even when the script has run out, and defaultAnswer is not used up.
    if (answers.empty()) return defaultAnswer;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void RecordingUserInterface::showInformation(std::string_view caption, std::string_view text) {
    messages.push_back(
        {RecordedMessage::Kind::Information, std::string(caption), std::string(text)});
}

std::vector<std::string> RecordingUserInterface::errors() const {
    std::vector<std::string> out;
    for (const auto& message : messages)
        if (message.kind == RecordedMessage::Kind::Error) out.push_back(message.text);
    return out;
}

}  // namespace zendrik
