// Command listings for the randomizer's tests, built from (code, arguments) pairs.
#pragma once

#include <string>
#include <vector>

#include "foundation/text_buffer.h"
#include "listing/command_listing.h"

namespace zendrik::testing {

struct Line {
    int code;
    std::string arguments;
};

inline std::string listingOf(const std::vector<Line>& lines) {
    TextBuffer listing(1024);
    for (Line line : lines) writeListingLine(listing, line.code, line.arguments);
    return std::string(listing.text());
}

}  // namespace zendrik::testing
