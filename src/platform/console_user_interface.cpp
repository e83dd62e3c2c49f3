/*
 * Each message is written to a C stream and flushed before the method returns, so it shows at once
 * even when the stream is buffered. Questions go to the error stream, which keeps prompts out of
 * redirected standard output.
 */
#include "platform/console_user_interface.h"

#include <string>

#include "platform/console.h"

namespace zendrik {

ConsoleUserInterface::ConsoleUserInterface(std::FILE* out, std::FILE* err, std::FILE* in)
    : out_(out), err_(err), in_(in) {
    keepLineEndsAsWritten(out_);
    keepLineEndsAsWritten(err_);
}

bool ConsoleUserInterface::showError(std::string_view message,
                                     std::optional<std::string_view> detail) {
    if (beforeWriting) beforeWriting();
    // A string_view need not end in a zero byte, so the precision bounds the read; printf takes it
    // as an int.
    std::fprintf(err_, "Error: %.*s\n", static_cast<int>(message.size()), message.data());
    if (detail) std::fprintf(err_, "%.*s\n", static_cast<int>(detail->size()), detail->data());
    std::fflush(err_);
    return true;
}

void ConsoleUserInterface::showRepeatNotice(std::string_view text) {
    if (beforeWriting) beforeWriting();
    std::fprintf(err_, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(err_);
}

bool ConsoleUserInterface::askYesNo(std::string_view caption, std::string_view text) {
    // Both early answers come before beforeWriting, so an unattended run prints nothing and never
    // waits for input.
    if (presetAnswer) return *presetAnswer;
    if (!isTerminal(in_)) return true;
    if (beforeWriting) beforeWriting();
    for (;;) {
        std::fprintf(err_, "%.*s: %.*s [y/n] ", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        std::fflush(err_);
        std::string line;
        int c;
        while ((c = std::fgetc(in_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        // Only the first character counts: "Yes" accepts, while an empty line or " y" asks again.
        if (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) return true;
        if (!line.empty() && (line[0] == 'n' || line[0] == 'N')) return false;
        // Tested after the text, so "n" without a newline still means no; without this exit, ended
        // input would loop forever.
        if (c == EOF) return true;
    }
}

void ConsoleUserInterface::showInformation(std::string_view caption, std::string_view text) {
    if (beforeWriting) beforeWriting();
    std::fprintf(out_, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(out_);
}

}  // namespace zendrik
