/*
 * Builds the one text of an error box.
 */
#include "platform/user_interface.h"

namespace zendrik {

std::string errorBoxText(std::string_view message, std::optional<std::string_view> detail) {
    std::string text(message);
    // A detail that is present but empty still adds the blank line.
    if (detail) {
        text += "\n\n";
        text += *detail;
    }
    return text;
}

}  // namespace zendrik
