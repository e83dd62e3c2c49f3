#include "randomizer/route_writer.h"

#include <array>
#include <cstddef>

#include "listing/command_listing.h"
#include "model/command_codes.h"
#include "randomizer/output_templates.h"

namespace zendrik {

namespace {

// A template cut at its places: literal texts around `places` values.
struct TemplatePieces {
    // No template has more than three places.
    static constexpr std::size_t MaxPlaces = 4;
    std::array<std::string_view, MaxPlaces + 1> literals{};
    int places = 0;
    int length = 0;
};

std::array<TemplatePieces, CommandCodeCount> cutTemplates() {
    std::array<TemplatePieces, CommandCodeCount> all{};
    for (int code = 0; code < CommandCodeCount; ++code) {
        std::string_view pattern = outputTemplate(code);
        TemplatePieces& pieces = all[static_cast<std::size_t>(code)];
        pieces.length = static_cast<int>(pattern.size());
        for (std::size_t place = pattern.find('+'); place != std::string_view::npos;
             place = pattern.find('+')) {
            pieces.literals[static_cast<std::size_t>(pieces.places++)] = pattern.substr(0, place);
            pattern.remove_prefix(place + 1);
        }
        pieces.literals[static_cast<std::size_t>(pieces.places)] = pattern;
    }
    return all;
}

const TemplatePieces& templatePieces(int code) {
    static const std::array<TemplatePieces, CommandCodeCount> pieces = cutTemplates();
    return pieces[static_cast<std::size_t>(code)];
}

// The plain form, into a TextBuffer, value by value.
int writeCommand(TextBuffer& output, int code, FieldStack& values) {
    if (code <= LastLineStartingCode) {
        output.putChar('\r');
        output.putChar('\n');
    }
    std::string_view pattern = outputTemplate(code);
    const auto length = static_cast<int>(pattern.size());
    for (;;) {
        const std::size_t place = pattern.find('+');
        if (place == std::string_view::npos) {
            output.putText(pattern);
            break;
        }
        output.putText(pattern.substr(0, place));
        pattern.remove_prefix(place + 1);
        if (pattern.find('+') != std::string_view::npos) {
            output.putText(values.popView());
            continue;
        }
        // The last place takes every value left.
        for (bool first = true; !values.empty(); first = false) {
            if (!first) output.putChar(';');
            output.putText(values.popView());
        }
    }
    return length;
}

}  // namespace

int writeRouteCommand(RouteText& output, int code, FieldStack& values) {
    if (code <= LastLineStartingCode) {
        output.putChar('\r');
        output.putChar('\n');
    }
    if (code < 0 || code >= CommandCodeCount) return 0;
    const TemplatePieces& pieces = templatePieces(code);
    // The command goes in whole and is settled once: the same text as writing it character by
    // character.
    const std::size_t start = output.mark();
    output.append(pieces.literals[0]);
    if (pieces.places > 0) {
        for (int place = 1; place < pieces.places; ++place) {
            output.append(values.popView());
            output.append(pieces.literals[static_cast<std::size_t>(place)]);
        }
        // The last place takes every value left.
        for (bool first = true; !values.empty(); first = false) {
            if (!first) output.append(';');
            output.append(values.popView());
        }
        output.append(pieces.literals[static_cast<std::size_t>(pieces.places)]);
    }
    output.settle(start);
    return pieces.length;
}

int writeListingCommand(RouteText& output, int code, std::string_view line) {
    if (code <= LastLineStartingCode) {
        output.putChar('\r');
        output.putChar('\n');
    }
    if (code < 0 || code >= CommandCodeCount) return 0;
    const TemplatePieces& pieces = templatePieces(code);
    // The literals take at most the template's length; each field and its separator at most the
    // line's bytes of that field and its length prefix.
    output.reserveMore(static_cast<std::size_t>(pieces.length) + line.size());
    ListingFields fields(line);
    std::string_view field;
    const std::size_t start = output.mark();
    output.appendReserved(pieces.literals[0]);
    if (pieces.places > 0) {
        for (int place = 1; place < pieces.places; ++place) {
            // A missing value is written as the empty text an empty stack pops.
            if (!fields.next(field)) field = {};
            output.appendReserved(field);
            output.appendReserved(pieces.literals[static_cast<std::size_t>(place)]);
        }
        for (bool first = true; fields.next(field); first = false) {
            if (!first) output.appendReserved(';');
            output.appendReserved(field);
        }
        output.appendReserved(pieces.literals[static_cast<std::size_t>(pieces.places)]);
    }
    output.settle(start);
    return pieces.length;
}

int writeRouteCommand(RouteText& output, int code, TokenStack& values) {
    FieldStack fields;
    fields.takeTokens(values);
    const int length = writeRouteCommand(output, code, fields);
    fields.giveTokens(values);
    return length;
}

int writeRouteCommand(TextBuffer& output, int code, TokenStack& values) {
    FieldStack fields;
    fields.takeTokens(values);
    const int length = writeCommand(output, code, fields);
    // Values the template had no place for stay where they were.
    fields.giveTokens(values);
    return length;
}

}  // namespace zendrik
