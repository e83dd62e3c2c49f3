// writeRouteCommand: the one place where route text is produced. It turns a command code and its
// values back into a command of the comma-separated dialect by the code's output template.
#pragma once

#include "foundation/text_buffer.h"
#include "foundation/token_stack.h"
#include "listing/field_stack.h"
#include "randomizer/route_text.h"

namespace zendrik {

// Writes the command into output and returns its template's length. Codes up to 51 (negative
// ones included) start a new line first; code -1 and codes without a template write only that.
// The values are taken from the stack, first value on top; the last "+" of a template takes every
// value left, separated by ";". Values a template has no place for stay on the stack.
int writeRouteCommand(RouteText& output, int code, FieldStack& values);
int writeRouteCommand(RouteText& output, int code, TokenStack& values);
int writeRouteCommand(TextBuffer& output, int code, TokenStack& values);
// Writes a listing line's command as read, the same text as loading its fields (loadFields) and
// writing them with writeRouteCommand, without the stack.
int writeListingCommand(RouteText& output, int code, std::string_view line);

}  // namespace zendrik
