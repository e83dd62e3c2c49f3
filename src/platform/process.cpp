// The command-line quoting shared by every system; the start itself is in process_posix.cpp and
// process_win32.cpp.
#include "platform/process.h"

#include <cstddef>
#include <string_view>

namespace zendrik {

namespace {

constexpr std::string_view CommandLineBlanks = " \t\n\v";

void appendQuotedArgument(std::string& line, std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote: there each one is doubled, and the
        // quote itself gets one more.
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    // The closing quote follows: trailing backslashes are doubled so that it stays a quote.
    line.append(backslashes * 2, '\\');
    line += '"';
}

}  // namespace

std::string windowsCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i == 0) {
            const bool quote =
                argument.empty() || argument.find_first_of(CommandLineBlanks) != std::string::npos;
            if (quote) line += '"';
            line += argument;
            if (quote) line += '"';
            continue;
        }
        line += ' ';
        appendQuotedArgument(line, argument);
    }
    return line;
}

}  // namespace zendrik
