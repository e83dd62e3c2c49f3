#include "randomizer/route_writer.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <type_traits>

#include "listing/command_listing.h"
#include "model/command_codes.h"
#include "randomizer/output_templates.h"

namespace zendrik {

namespace {

// A literal of a template, held in room of a fixed size so that it is copied by moves of that
// size (the room a writer opens reaches that far beyond the command).
struct PaddedLiteral {
    static constexpr std::size_t Room = OutputTemplateMaxLength + 1;
    std::array<char, Room> bytes{};
    std::size_t size = 0;

    // Copies the literal to `to` (and as many bytes after it as the room holds) and returns its
    // end.
    [[gnu::always_inline]] char* copyTo(char* to) const {
        std::memcpy(to, bytes.data(), Room);
        return to + size;
    }
};

// A template cut at its places: literal texts around `places` values.
struct TemplatePieces {
    // No template has more than three places.
    static constexpr std::size_t MaxPlaces = 4;
    std::array<PaddedLiteral, MaxPlaces + 1> literals{};
    int places = 0;
    int length = 0;
    // Whether a literal holds a CR, LF or tab, which the text's rule may drop.
    bool literalsHoldLineEnds = false;
};

// What a writer opens beyond a command's own bound: the bytes a literal's copy may write past it
// and a CR LF that starts the line.
constexpr std::size_t RoomBeyondCommand = PaddedLiteral::Room + 2;

constexpr bool holdsLineEndOrTab(std::string_view text) {
    return text.find_first_of("\r\n\t") != std::string_view::npos;
}

constexpr PaddedLiteral paddedLiteral(std::string_view text) {
    PaddedLiteral literal;
    for (std::size_t i = 0; i < text.size(); ++i) literal.bytes[i] = text[i];
    literal.size = text.size();
    return literal;
}

constexpr std::array<TemplatePieces, CommandCodeCount> cutTemplates() {
    std::array<TemplatePieces, CommandCodeCount> all{};
    for (std::size_t code = 0; code < all.size(); ++code) {
        std::string_view pattern = OutputTemplates[code];
        TemplatePieces& pieces = all[code];
        pieces.length = static_cast<int>(pattern.size());
        for (std::size_t place = pattern.find('+'); place != std::string_view::npos;
             place = pattern.find('+')) {
            pieces.literals[static_cast<std::size_t>(pieces.places++)] =
                paddedLiteral(pattern.substr(0, place));
            pattern.remove_prefix(place + 1);
        }
        pieces.literals[static_cast<std::size_t>(pieces.places)] = paddedLiteral(pattern);
        pieces.literalsHoldLineEnds = holdsLineEndOrTab(OutputTemplates[code]);
    }
    return all;
}

// Cut when compiling: the writers look a template up without a guard or a call.
constexpr std::array<TemplatePieces, CommandCodeCount> AllTemplatePieces = cutTemplates();

const TemplatePieces& templatePieces(int code) {
    return AllTemplatePieces[static_cast<std::size_t>(code)];
}

// Opens room for a command of the code with `bound` bytes of its own and writes the CR LF that
// starts its line when the code starts one; returns where the command goes.
[[gnu::always_inline]] inline char* openCommandRoom(RouteText& output, int code,
                                                    std::size_t bound) {
    char* const room = output.openRoom(bound + RoomBeyondCommand);
    return code <= LastLineStartingCode ? output.startLineInRoom(room) : room;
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

// The fields of a listing line (cut as ListingFields cuts them) in the template's places, from
// `to`: one field for each place but the last, which takes every field left, joined by ";".
// Sets lowBytes as copyShortText does. Kept out of line: the usual line is joined whole.
[[gnu::noinline]] char* writeFieldsInPlaces(char* to, const TemplatePieces& pieces,
                                            std::string_view line, bool& lowBytes) {
    ListingFields fields(line);
    std::string_view field;
    for (int place = 1; place < pieces.places; ++place) {
        // A missing value is written as the empty text an empty stack pops.
        if (!fields.next(field)) field = {};
        to = copyShortText(to, field, lowBytes);
        to = pieces.literals[static_cast<std::size_t>(place)].copyTo(to);
    }
    for (bool first = true; fields.next(field); first = false) {
        if (!first) *to++ = ';';
        to = copyShortText(to, field, lowBytes);
    }
    return to;
}

// Every field of a listing line joined by ";", from `to`, when each field has a one-byte length
// and the last one ends where the line's CR LF begins: the bytes after the first length byte
// are then that text once each later length byte is a ";". This is what ListingFields cuts
// from such a line (no length reaches TokenMaxLength). Returns the end, or nullptr for any other
// line (a long or cut-off length, a zero, CR or LF where a length belongs), leaving the bytes
// from `to` for the field-by-field writing. Sets lowBytes as copyShortText does (a length byte
// is never below LineEndOrTabBound).
[[gnu::always_inline]] inline char* joinPlainFields(char* to, std::string_view line,
                                                    bool& lowBytes) {
    const std::size_t end = listingContentEnd(line);
    if (end <= 1) return to;  // no fields
    // The first field's bytes start after the code and its length byte.
    constexpr std::size_t FirstFieldAt = 2;
    char* const begin = to;  // line byte i goes to begin[i - FirstFieldAt]
    bool copiedLowBytes = false;
    to = copyShortText(to, line.substr(FirstFieldAt, end - FirstFieldAt), copiedLowBytes);
    // The first length, then each later one made a ";"; a field that runs past the end ends the
    // walk there.
    std::size_t at = 1;
    const auto firstPrefix = static_cast<unsigned char>(line[at]);
    if (firstPrefix < FirstFieldLengthByte) return nullptr;
    at += 1 + (firstPrefix - FirstFieldLengthByte);
    while (at < end) {
        const auto prefix = static_cast<unsigned char>(line[at]);
        if (prefix < FirstFieldLengthByte) return nullptr;
        begin[at - FirstFieldAt] = ';';
        at += 1 + (prefix - FirstFieldLengthByte);
    }
    if (at > end) return nullptr;
    lowBytes = lowBytes || copiedLowBytes;
    return to;
}

// The values of a command given in a list, first value first, read as the writer reads a stack.
class RouteValueList {
  public:
    explicit RouteValueList(std::span<const RouteValue> values)
        : next_(values.data()), end_(values.data() + values.size()) {}
    bool empty() const { return next_ == end_; }
    // As FieldStack::popInto.
    [[gnu::always_inline]] char* popInto(char* at, bool& lowBytes) {
        return empty() ? at : (next_++)->writeAt(at, lowBytes);
    }

    // Room for every value and a separator after each: no value's text is longer than a text's.
    std::size_t writtenSizeBound() const {
        return static_cast<std::size_t>(end_ - next_) * (RouteValue::WrittenSizeMax + 1);
    }

  private:
    const RouteValue* next_;
    const RouteValue* end_;
};

// Writes the command with its values taken one by one from `values` (a FieldStack or a
// RouteValueList), as writeRouteCommand says.
template <typename Values>
int writeCommandInPlaces(RouteText& output, int code, Values& values) {
    if (code < 0 || code >= CommandCodeCount) {
        if (code <= LastLineStartingCode) output.startLine();
        return 0;
    }
    const TemplatePieces& pieces = templatePieces(code);
    // The command goes in whole, into room made once, and is settled once: the same text as
    // writing it character by character. Only literals and texts with a low byte can hold what
    // the rule drops; a command without needs no settling.
    const std::size_t start = output.mark();
    const std::size_t valuesBound = pieces.places > 0 ? values.writtenSizeBound() : 0;
    char* at = openCommandRoom(output, code, static_cast<std::size_t>(pieces.length) + valuesBound);
    bool lowBytes = false;
    at = pieces.literals[0].copyTo(at);
    if (pieces.places > 0) {
        for (int place = 1; place < pieces.places; ++place) {
            at = values.popInto(at, lowBytes);
            at = pieces.literals[static_cast<std::size_t>(place)].copyTo(at);
        }
        // The last place takes every value left: the stack's all at once, from its cells as
        // they are.
        if constexpr (std::is_same_v<Values, FieldStack>) {
            at = values.popAllInto(at, lowBytes);
        } else if (!values.empty()) {
            at = values.popInto(at, lowBytes);
            while (!values.empty()) {
                *at++ = ';';
                at = values.popInto(at, lowBytes);
            }
        }
        at = pieces.literals[static_cast<std::size_t>(pieces.places)].copyTo(at);
    }
    output.closeRoom(at);
    if (lowBytes || pieces.literalsHoldLineEnds) output.settle(start);
    return pieces.length;
}

}  // namespace

// Kept whole where the writer of integers falls back to it, so that the stack's writing stays
// inlined here alone.
[[gnu::noinline]] int writeRouteCommand(RouteText& output, int code, FieldStack& values) {
    return writeCommandInPlaces(output, code, values);
}

// Kept whole where writeFloatCommand falls back to it, as for the stack's overload.
[[gnu::noinline]] int writeRouteCommand(RouteText& output, int code,
                                        std::initializer_list<RouteValue> values) {
    RouteValueList list(std::span<const RouteValue>(values.begin(), values.size()));
    return writeCommandInPlaces(output, code, list);
}

namespace {

// writeIntCommand for a template of another form: the values pushed last one first, as the list
// writer takes them. Out of line, so that the usual command's writing needs no stack.
[[gnu::noinline]] int writeIntsFromStack(RouteText& output, int code,
                                         std::initializer_list<int> values) {
    FieldStack stack;
    for (const int* value = values.end(); value != values.begin();) stack.pushDecimal(*--value);
    return writeRouteCommand(output, code, stack);
}

}  // namespace

int writeIntCommand(RouteText& output, int code, std::initializer_list<int> values) {
    const TemplatePieces* const pieces =
        code >= 0 && code < CommandCodeCount ? &templatePieces(code) : nullptr;
    if (pieces == nullptr || pieces->places != 1 || pieces->literalsHoldLineEnds)
        return writeIntsFromStack(output, code, values);
    // The digits hold nothing the rule drops, and neither do the literals.
    char* at = openCommandRoom(
        output, code,
        static_cast<std::size_t>(pieces->length) + values.size() * (DecimalTextMaxLength + 1));
    at = pieces->literals[0].copyTo(at);
    for (const int* value = values.begin(); value != values.end(); ++value) {
        if (value != values.begin()) *at++ = ';';
        at = writeDecimal(at, *value);
    }
    at = pieces->literals[1].copyTo(at);
    output.closeRoom(at);
    return pieces->length;
}

int writeFloatCommand(RouteText& output, int code, float value) {
    const TemplatePieces* const pieces =
        code >= 0 && code < CommandCodeCount ? &templatePieces(code) : nullptr;
    if (pieces == nullptr || pieces->places != 1 || pieces->literalsHoldLineEnds)
        return writeRouteCommand(output, code, {value});
    // The digits hold nothing the rule drops, and neither do the literals.
    char* at = openCommandRoom(output, code,
                               static_cast<std::size_t>(pieces->length) + FixedSixTextMaxLength);
    at = pieces->literals[0].copyTo(at);
    at = writeFixedSix(at, value);
    at = pieces->literals[1].copyTo(at);
    output.closeRoom(at);
    return pieces->length;
}

namespace {

[[gnu::always_inline]] inline char* writeNumber(char* at, int value) {
    return writeDecimal(at, value);
}
[[gnu::always_inline]] inline char* writeNumber(char* at, float value) {
    return writeFixedSix(at, value);
}

// writeRailCommand for its numbers, each written as its type prints.
template <typename... Numbers>
[[gnu::always_inline]] inline int writeRailNumbers(RouteText& output, int code, int rail,
                                                   ListingFields& rest, Numbers... numbers) {
    static_assert(OutputTemplates[RailStartCode] == ".railstart +," &&
                  OutputTemplates[RailCode] == ".rail +," &&
                  OutputTemplates[RailEndCode] == ".railend +," &&
                  OutputTemplates[FreeObjCode] == ".freeobj +," &&
                  RailStartCode > LastLineStartingCode && FreeObjCode > LastLineStartingCode);
    const TemplatePieces& pieces = templatePieces(code);
    const std::size_t start = output.mark();
    char* at = output.openRoom(static_cast<std::size_t>(pieces.length) +
                               (1 + sizeof...(numbers)) * (FixedSixTextMaxLength + 1) +
                               rest.bytesLeft() + RoomBeyondCommand);
    at = pieces.literals[0].copyTo(at);
    at = writeDecimal(at, rail);
    ((*at++ = ';', at = writeNumber(at, numbers)), ...);
    // The literals and numbers hold nothing the rule drops: only a field can.
    bool lowBytes = false;
    at = rest.writeRest(at, lowBytes);
    at = pieces.literals[1].copyTo(at);
    output.closeRoom(at);
    if (lowBytes) output.settle(start);
    return pieces.length;
}

}  // namespace

int writeRailCommand(RouteText& output, int code, int rail, ListingFields rest) {
    return writeRailNumbers(output, code, rail, rest);
}

int writeRailCommand(RouteText& output, int code, int rail, float x, float y) {
    ListingFields none{std::string_view()};
    return writeRailNumbers(output, code, rail, none, x, y);
}

int writeRailCommand(RouteText& output, int code, int rail, float x, float y, int type,
                     ListingFields rest) {
    return writeRailNumbers(output, code, rail, rest, x, y, type);
}

namespace {

// writeListingCommand for every line and code.
[[gnu::noinline]] int writeAnyListingCommand(RouteText& output, int code, std::string_view line) {
    if (code < 0 || code >= CommandCodeCount) {
        if (code <= LastLineStartingCode) output.startLine();
        return 0;
    }
    const TemplatePieces& pieces = templatePieces(code);
    // The literals take at most the template's length; each field and its separator at most the
    // line's bytes of that field and its length prefix.
    const std::size_t start = output.mark();
    char* const room =
        output.openRoom(static_cast<std::size_t>(pieces.length) + line.size() + RoomBeyondCommand);
    char* at = code <= LastLineStartingCode ? output.startLineInRoom(room) : room;
    at = pieces.literals[0].copyTo(at);
    if (pieces.places == 0) {
        output.closeRoom(at);
        if (pieces.literalsHoldLineEnds) output.settle(start);
        return pieces.length;
    }
    // Where the fields go: with literals free of line ends, only fields with a low byte can hold
    // what the rule drops. The usual line, of one place, is joined as it stands.
    char* const fieldsFrom = at;
    bool lowBytes = false;
    char* fieldsTo = pieces.places == 1 ? joinPlainFields(at, line, lowBytes) : nullptr;
    if (fieldsTo == nullptr) fieldsTo = writeFieldsInPlaces(at, pieces, line, lowBytes);
    at = pieces.literals[static_cast<std::size_t>(pieces.places)].copyTo(fieldsTo);
    output.closeRoom(at);
    if (pieces.literalsHoldLineEnds)
        output.settle(start);
    else if (lowBytes)
        output.settle(start, start + static_cast<std::size_t>(fieldsFrom - room),
                      start + static_cast<std::size_t>(fieldsTo - room));
    return pieces.length;
}

}  // namespace

int writeFreeObjectCommand(RouteText& output, int rail, int object, ListingFields rest) {
    return writeRailNumbers(output, FreeObjCode, rail, rest, object);
}

int writeRailPairCommand(RouteText& output, int code, RouteValue first, RouteValue second,
                         ListingFields rest) {
    static_assert(OutputTemplates[FormCode] == ".form +," &&
                  OutputTemplates[CrackCode] == ".crack +," && FormCode > LastLineStartingCode &&
                  CrackCode > LastLineStartingCode);
    const TemplatePieces& pieces = templatePieces(code);
    const std::size_t start = output.mark();
    char* at = output.openRoom(static_cast<std::size_t>(pieces.length) +
                               2 * (RouteValue::WrittenSizeMax + 1) + rest.bytesLeft() +
                               RoomBeyondCommand);
    at = pieces.literals[0].copyTo(at);
    // Only a text or a field can hold what the rule drops.
    bool lowBytes = false;
    at = first.writeAt(at, lowBytes);
    *at++ = ';';
    at = second.writeAt(at, lowBytes);
    at = rest.writeRest(at, lowBytes);
    at = pieces.literals[1].copyTo(at);
    output.closeRoom(at);
    if (lowBytes) output.settle(start);
    return pieces.length;
}

int writeListingCommand(RouteText& output, int code, std::string_view line) {
    // The usual command: a template of one place and no line ends, the room at hand and the
    // fields joined as they stand, none with a byte the rule may drop. It calls nothing; any
    // other goes the general way, which starts over (nothing is kept before closeRoom).
    if (code >= 0 && code < CommandCodeCount) {
        const TemplatePieces& pieces = templatePieces(code);
        char* const room = output.roomAtHand(static_cast<std::size_t>(pieces.length) + line.size() +
                                             RoomBeyondCommand);
        if (pieces.places == 1 && !pieces.literalsHoldLineEnds && room != nullptr) {
            char* at = code <= LastLineStartingCode ? output.startLineInRoom(room) : room;
            at = pieces.literals[0].copyTo(at);
            bool lowBytes = false;
            // The usual line ends with its CR LF, where joinPlainFields finds the fields' end.
            const std::size_t size = line.size();
            char* const fieldsTo = size > ListingFields::LineEndSize + 1 &&
                                           line[size - 2] == '\r' && line[size - 1] == '\n'
                                       ? joinPlainFields(at, line, lowBytes)
                                       : nullptr;
            if (fieldsTo != nullptr && !lowBytes) {
                output.closeRoom(pieces.literals[1].copyTo(fieldsTo));
                return pieces.length;
            }
        }
    }
    return writeAnyListingCommand(output, code, line);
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
