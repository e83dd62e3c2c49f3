// Test helpers: command listings written as readable text, one string per line, "code" or
// "code field;field;...", and back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_buffer.h"
#include "listing/command_listing.h"

namespace zendrik::testing {

inline std::vector<std::string> listingLines(std::string_view listing) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find("\r\n", start);
        end = end == std::string_view::npos ? listing.size() : end + 2;
        const std::string_view line = listing.substr(start, end - start);
        std::string text = std::to_string(listingCode(line[0]));
        ListingFieldCursor cursor(line);
        std::string_view field;
        for (bool firstField = true; cursor.next(field); firstField = false) {
            text += firstField ? ' ' : ';';
            text += field;
        }
        lines.push_back(text);
        start = end;
    }
    return lines;
}

// Writes lines given as "code" or "code arguments" into a raw listing.
inline TextBuffer makeListing(const std::vector<std::string>& lines) {
    TextBuffer listing;
    for (const std::string& line : lines) {
        const std::size_t space = line.find(' ');
        const int code = std::stoi(line.substr(0, space));
        std::string arguments = space == std::string::npos ? "" : line.substr(space + 1);
        writeListingLine(listing, code, arguments);
    }
    return listing;
}

}  // namespace zendrik::testing
