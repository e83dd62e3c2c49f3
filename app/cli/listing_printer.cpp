/*
 * Cuts the listing into lines and rewrites each with its numeric code in front, in one pass over a
 * view that shrinks from the start.
 */
#include "listing_printer.h"

#include "listing/command_listing.h"

namespace zendrik {

std::string formatListingForDisplay(std::string_view listing) {
    std::string out;
    out.reserve(listing.size() * 2);
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        std::string_view line = listing.substr(0, end);
        // Without a final line break, find gives npos: the rest is the last line and the emptied
        // view ends the loop.
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
            out += std::to_string(listingCode(line[0]));
            out += '\t';
            ListingFieldCursor cursor(line);
            std::string_view field;
            bool first = true;
            while (cursor.next(field)) {
                if (!first) out += ';';
                out += field;
                first = false;
            }
        }
        // Empty lines are kept, so the line count matches.
        out += '\n';
    }
    return out;
}

}  // namespace zendrik
