/*
 * Checks a command code's range before it indexes the constant template table.
 */
#include "randomizer/output_templates.h"

namespace zendrik {

std::string_view outputTemplate(int code) {
    if (code < 0 || code >= CommandCodeCount) return {};
    return OutputTemplates[static_cast<std::size_t>(code)];
}

}  // namespace zendrik
