// The template language's command table, the matching of command names after a "#" and the
// reading of a command's arguments, shared by the include and macro stage and the template stage.
//
// A command is "#" followed by a table name; names match without regard to case and "{" / "}"
// stand for "<" / ">". Arguments are separated by commas, may nest brackets, and end at the
// bracket that closes the command or at a line feed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text_buffer.h"

namespace zendrik {

struct TemplateEnvironment;

// Indices of the command table, in table order.
enum CommandIndex : int {
    VersionCommand = 0,
    NotesCommand,
    EndNotesCommand,
    PlayerSelectsTrainCommand,
    SelectedTrainCommand,
    IfCommand,
    ElseIfCommand,
    ElseCommand,
    EndIfCommand,
    RndCommand,
    Rnd25Command,
    ChanceCommand,
    TrainCommand,
    SetValueCommand,
    ValueCommand,
    SetWordCommand,
    WordCommand,
    IncludeCommand,
    DvCommand,
    TimeCommand,
    RepeatCommand,
    EndRepeatCommand,
    BreakRepeatCommand,
    DefineRndSetCommand,
    RndSetCommand,
    AddCommand,
    SubCommand,
    MulCommand,
    DivCommand,
    EqualCommand,
    GreaterCommand,
    LessCommand,
    NotCommand,
    DefineMacroCommand,
    EndMacroCommand,
    MacroCommand,
    CustomFileCommand,
    ChoiceCommand,
    MessageCommand,
    ZorvexCommand,
    RoundCommand,
    AbsCommand,
    ContinueCommand,
    CommandCount
};

// The exact table names, lower case, with "<" or "<>"; no name is a prefix of another.
inline constexpr std::array<std::string_view, CommandCount> CommandNames = {"version<",
                                                                            "notes<>",
                                                                            "endnotes<>",
                                                                            "playerselectstrain<",
                                                                            "selectedtrain<>",
                                                                            "if<",
                                                                            "elseif<",
                                                                            "else<>",
                                                                            "endif<>",
                                                                            "rnd<",
                                                                            "rnd25<",
                                                                            "chance<",
                                                                            "train<",
                                                                            "setvalue<",
                                                                            "value<",
                                                                            "setword<",
                                                                            "word<",
                                                                            "include<",
                                                                            "dv<",
                                                                            "time<",
                                                                            "repeat<>",
                                                                            "endrepeat<>",
                                                                            "breakrepeat<>",
                                                                            "definerndset<",
                                                                            "rndset<",
                                                                            "add<",
                                                                            "sub<",
                                                                            "mul<",
                                                                            "div<",
                                                                            "equal<",
                                                                            "greater<",
                                                                            "less<",
                                                                            "not<",
                                                                            "definemacro<",
                                                                            "endmacro<>",
                                                                            "macro<",
                                                                            "customfile<",
                                                                            "choice<",
                                                                            "message<",
                                                                            "zorvex<",
                                                                            "round<",
                                                                            "abs<",
                                                                            "continue<"};

// Size of an argument buffer (at most 259 characters) and of a raw argument list (1,039).
inline constexpr int ArgumentMaxSize = 260;
inline constexpr int RawArgumentListMaxSize = 1040;

// Length past which a stage's text is taken for runaway expansion (a file that includes itself
// twice, a loop that never breaks): 256 MiB, far beyond any route, well within memory.
inline constexpr std::size_t MaxExpandedTextLength = std::size_t{256} << 20;

// Lower-cases A to Z and maps the braces that may stand for angle brackets in a name.
constexpr int foldCommandNameChar(int c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    if (c == '{') return '<';
    if (c == '}') return '>';
    return c;
}

// How matching command names against the characters after a "#" ended: the index of the name
// matched (-1 for none) and how many characters were read, as one character at a time with every
// candidate in step. On a match that is the name's length; otherwise it runs up to and including
// the character that ruled out the last candidate, or over the whole text when that ran out first.
struct CommandNameMatch {
    int command = -1;
    std::size_t read = 0;
};

// Matches the names of the candidates (one bit per command index) at the start of text. Bytes
// 0x80 and above match no name.
CommandNameMatch matchCommandNameAt(std::string_view text, std::uint64_t candidates);

// Whether text begins with the command's name in its table form, as it stands rather than only
// once folded.
bool startsWithCommandName(std::string_view text, int command);

// Whether the character that ended an argument also ends the command's argument list: the
// closing bracket, a line feed, a zero character or the end of the text.
constexpr bool endsArgumentList(int c) {
    return c == '>' || c == '}' || c == '\n' || c == 0 || c == EndOfText;
}

// Matches a command name at the position just after a "#": any command (index -1) or only the
// given one. Returns the command's index with the position after the name, or -1; on failure the
// position goes back to just after the "#" when restore is set, and otherwise stays after the
// character that ruled the last candidate out.
int matchCommandName(TextBuffer& text, int commandIndex, bool restore);

// Reads one argument (at most maxSize - 1 characters), computes it into dest and returns the
// character that ended it: the separator or bracket (consumed), EndOfText, or the last character
// read when the size limit stopped the reading (the rest stays in the text).
int readArgument(TemplateEnvironment& env, TextBuffer& text, std::string& dest,
                 int maxSize = ArgumentMaxSize);

// Reads the rest of a command's argument list as written, up to the bracket that closes the
// command (consumed, not stored). Returns that bracket, or what else stopped the reading.
int readRawArgumentList(TextBuffer& text, std::string& dest, int maxSize = RawArgumentListMaxSize);

// The same reading without a copy: the list as a piece of the text (valid while the text stays
// unchanged), what stopped the reading, and whether that was the closing bracket, which then
// stands in the text right after the piece (a list stopped by the size limit may end in a
// bracket of its own).
struct RawArgumentList {
    std::string_view text;
    int ending = EndOfText;
    bool closed = false;
};
RawArgumentList takeRawArgumentList(TextBuffer& text, int maxSize = RawArgumentListMaxSize);

// Reads up to count arguments and drops them; stops early once an argument ended the list.
void dropArguments(TemplateEnvironment& env, TextBuffer& text, int count);

}  // namespace zendrik
