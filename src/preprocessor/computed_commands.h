// The evaluator of the template language: copies the ordinary characters of a text and replaces
// every computed command in it ("value<", "add<", "rnd<", ...) by its result. Arguments of
// computed commands are computed in turn, so commands nest to any depth.
//
// A text is consumed front to back as it is processed; a byte 0x01 counts as already consumed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zendrik {

struct TemplateEnvironment;

// A text being computed and how far it has been consumed.
struct ComputeSource {
    std::string_view text;
    std::size_t at = 0;
};

// The byte that marks a consumed character.
inline constexpr char ConsumedMark = '\x01';

// How many arguments a computed command takes; -1 for a command that computes nothing.
int computedArgumentCount(int command);

// Fills dest with the computed source text, at most maxSize - 1 characters.
void computeText(TemplateEnvironment& env, std::string& dest, std::string_view source, int maxSize);
// The same for a source made of "#", the table name of a command and afterName, without reading
// the name again.
void computeCommandText(TemplateEnvironment& env, std::string& dest, int command,
                        std::string_view afterName, int maxSize);

// Reads the next argument of a computed command from the source (nesting as in readArgument, at
// most 259 characters), sets argument to its computed text and returns the character that ended
// it, or EndOfText when the source ran out. An argument without commands is the piece of the
// source as it stands; one with commands is computed into storage.
int readTextArgument(TemplateEnvironment& env, ComputeSource& source, std::string& storage,
                     std::string_view& argument);

// The index of the command whose name follows in the source, or -1 once the source has been
// consumed to its end without a name.
int matchCommandNameInText(ComputeSource& source);

}  // namespace zendrik
