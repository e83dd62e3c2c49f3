/*
 * Puts size limits into words for messages, stating a bound in whole MiB.
 */
#include "foundation/size_bounds.h"

namespace zendrik {

std::string mebibytesText(std::size_t bytes) {
    // A started MiB counts whole: 1048577 bytes give 2 MiB.
    return std::to_string(bytes / BytesPerMiB + (bytes % BytesPerMiB != 0 ? 1 : 0)) + " MiB";
}

std::string boundMessage(std::string_view name, std::size_t bound) {
    std::string message = "The ";
    message += name;
    message += " would grow beyond ";
    message += mebibytesText(bound);
    message += "; it was not written:";
    return message;
}

}  // namespace zendrik
