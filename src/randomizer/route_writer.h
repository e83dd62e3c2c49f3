// writeRouteCommand: the one place where route text is produced. It turns a command code and its
// values back into a command of the comma-separated dialect by the code's output template.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "foundation/text_buffer.h"
#include "foundation/token_stack.h"
#include "listing/field_stack.h"
#include "model/command_codes.h"
#include "randomizer/output_templates.h"
#include "randomizer/route_text.h"

namespace zendrik {

// One value of a command the randomizer builds itself: an integer (written as "%d" prints it), a
// float ("%f") or a text (cut to TokenMaxLength characters), as FieldStack's pushes take them.
class RouteValue {
  public:
    // Implicit, so that a command's values are written as a plain list: {rail, x, y, type}.
    // NOLINTNEXTLINE(google-explicit-constructor)
    RouteValue(int value) : kind_(Kind::Decimal), word_(std::bit_cast<std::uint32_t>(value)) {}
    // NOLINTNEXTLINE(google-explicit-constructor)
    RouteValue(float value) : kind_(Kind::FixedSix), word_(std::bit_cast<std::uint32_t>(value)) {}
    // NOLINTNEXTLINE(google-explicit-constructor)
    RouteValue(std::string_view text)
        : kind_(Kind::Text),
          word_(static_cast<std::uint32_t>(std::min(text.size(), TokenMaxLength))),
          text_(text.data()) {}

    // The most characters a value's text has: a text's, which is longer than a number's.
    static constexpr std::size_t WrittenSizeMax = TokenMaxLength;
    static_assert(WrittenSizeMax >= FixedSixTextMaxLength &&
                  WrittenSizeMax >= DecimalTextMaxLength);

    // Writes the value's text from `at` (room for WrittenSizeMax characters) and returns its end;
    // sets lowBytes as FieldStack::popInto does.
    [[gnu::always_inline]] char* writeAt(char* at, bool& lowBytes) const {
        switch (kind_) {
            case Kind::Decimal:
                return writeDecimal(at, std::bit_cast<int>(word_));
            case Kind::FixedSix:
                return writeFixedSix(at, std::bit_cast<float>(word_));
            default:
                return copyShortText(at, std::string_view(text_, word_), lowBytes);
        }
    }

  private:
    enum class Kind : std::uint8_t { Decimal, FixedSix, Text };
    Kind kind_;
    // A number's bits, or a text's size.
    std::uint32_t word_;
    const char* text_ = nullptr;
};

// Writes the command into output and returns its template's length. Codes up to 51 (negative
// ones included) start a new line first; code -1 and codes without a template write only that.
// The values are taken from the stack, first value on top; the last "+" of a template takes every
// value left, separated by ";". Values a template has no place for stay on the stack.
int writeRouteCommand(RouteText& output, int code, FieldStack& values);
// The same with the values given first value first: the text of pushing them last one first and
// writing them from the stack.
int writeRouteCommand(RouteText& output, int code, std::initializer_list<RouteValue> values);
// writeRouteCommand(output, code, values) for a command of integers: the rail of an ending wall,
// dike or pole, a position, a rail type, a curve. The usual template, one place and no line end,
// is written in place.
int writeIntCommand(RouteText& output, int code, std::initializer_list<int> values);
// writeRouteCommand(output, code, {value}) for a command of one float, a turn: written in place
// as writeIntCommand writes its usual template.
int writeFloatCommand(RouteText& output, int code, float value);
// writeRouteCommand for a rail start, rail or rail end (codes 52 to 54): the rail, then its
// offsets and type when given, then `rest`, fields of a listing line, as the stack writes the
// values that a handler pushed on the fields of a line it did not pop. Written in place, without
// a stack or a list.
int writeRailCommand(RouteText& output, int code, int rail, ListingFields rest);
int writeRailCommand(RouteText& output, int code, int rail, float x, float y);
int writeRailCommand(RouteText& output, int code, int rail, float x, float y, int type,
                     ListingFields rest = ListingFields(std::string_view()));
// writeRouteCommand for a free object (code 81) whose handler pushed back its rail and object
// as numbers on the rest of its line's fields, written in place as writeRailCommand writes.
int writeFreeObjectCommand(RouteText& output, int rail, int object, ListingFields rest);
// writeRouteCommand for a form or crack (codes 70 and 80) whose handler left two values on the
// rest of its line's fields, written in place the same way.
int writeRailPairCommand(RouteText& output, int code, RouteValue first, RouteValue second,
                         ListingFields rest);
int writeRouteCommand(RouteText& output, int code, TokenStack& values);
int writeRouteCommand(TextBuffer& output, int code, TokenStack& values);
// Writes a listing line's command as read, the same text as loading its fields (loadFields) and
// writing them with writeRouteCommand, without the stack.
int writeListingCommand(RouteText& output, int code, std::string_view line);
// writeListingCommand for a position line whose one field is `number`, a number's text as "%d"
// prints it (nothing in it that the text's rule drops): the same text, without reading the line.
// The position's template is the number and a comma, so the command goes in place with no
// template to look up: a route has a position line every few commands.
inline void writePositionNumber(RouteText& output, std::string_view number) {
    static_assert(OutputTemplates[TrackPositionCode] == "+," &&
                  TrackPositionCode <= LastLineStartingCode);
    // The CR LF that starts the line, the number and the comma.
    constexpr std::size_t AroundNumber = 3;
    char* at = output.startLineInRoom(output.openRoom(number.size() + AroundNumber));
    at = RouteText::copyInto(at, number);
    *at++ = ',';
    output.closeRoom(at);
}

}  // namespace zendrik
