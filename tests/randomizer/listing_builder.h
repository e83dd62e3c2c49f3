// Command listings for the randomizer's tests, built from (code, arguments) pairs.
#pragma once

#include <random>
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

// A listing line of the code for the tests that write lines as read: whole, its fields (fewer
// than fieldChoices) taken from values and written as the listing writes them; else fewer than
// damagedChoices bytes of the alphabet, as a damaged line may hold.
inline std::string randomListingLine(std::mt19937& random, int code, bool whole,
                                     const std::vector<std::string>& values, int fieldChoices,
                                     const std::string& alphabet, int damagedChoices) {
    std::string line(1, listingCodeByte(code));
    if (whole) {
        TextBuffer fields(4096);
        for (int n = static_cast<int>(random() % static_cast<unsigned>(fieldChoices)); n > 0; --n)
            writeListingField(fields, values[random() % values.size()]);
        line += fields.text();
        line += "\r\n";
    } else {
        for (int n = static_cast<int>(random() % static_cast<unsigned>(damagedChoices)); n > 0; --n)
            line += alphabet[random() % alphabet.size()];
    }
    return line;
}

}  // namespace zendrik::testing
