#include "randomizer/route_writer.h"

#include <algorithm>
#include <string>

#include "randomizer/command_codes.h"
#include "randomizer/output_templates.h"
#include "reader/command_listing.h"

namespace zendrik {

namespace {

void putLineBreak(TextBuffer& output) {
    output.putChar('\r');
    output.putChar('\n');
}

}  // namespace

int writeRouteCommand(TextBuffer& output, int code, TokenStack& values) {
    if (code <= command_code::LastLineStarting) putLineBreak(output);
    const std::string_view pattern = outputTemplate(code);
    const auto placeCount = static_cast<int>(std::count(pattern.begin(), pattern.end(), '+'));
    std::string value;
    int place = 0;
    for (const char c : pattern) {
        if (c != '+') {
            output.putChar(static_cast<unsigned char>(c));
            continue;
        }
        if (++place < placeCount) {
            values.popText(value);
            output.putText(value);
            continue;
        }
        // The last place takes every value left.
        for (bool first = true; !values.empty(); first = false) {
            if (!first) output.putChar(';');
            values.popText(value);
            output.putText(value);
        }
    }
    return static_cast<int>(pattern.size());
}

}  // namespace zendrik
