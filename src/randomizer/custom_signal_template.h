// CustomSignalTemplate: a custom signal system's signal or relay template, read once for all the
// signals written with it. A signal is the template with its placeholders filled in by the
// signal's values and then expanded by the template stage; this writes the same text, but cuts
// the template only once: into the part before its first template command, which takes the
// values and is plain text, and the rest, which takes none and whose commands are ready to be
// computed. A template of any other form (or a label that could change how it reads) is filled
// and expanded whole for every signal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/template_environment.h"
#include "randomizer/route_text.h"

namespace zendrik {

// In a signal system's signal and relay templates this byte makes the next letter a placeholder.
inline constexpr char TemplateEscape = static_cast<char>(0xA7);

// What a signal or relay of the custom signal system is written with.
struct CustomSignalValues {
    int first = 0;
    std::string_view label;
    float x = 0.0f;
    float y = 0.0f;
    int fifth = 0;
    bool isRelay = false;
};

// The template filled in with the values: what the template stage expands.
std::string filledSignalTemplate(std::string_view pattern, const CustomSignalValues& values);

// Fills the template with the values and appends its expansion by the template stage to output,
// the whole text at once.
void expandCustomSignal(std::string_view pattern, TemplateEnvironment& templates, RouteText& output,
                        const CustomSignalValues& values);

class CustomSignalTemplate {
  public:
    // expandCustomSignal's text, from the template cut when it was last seen (cut again when
    // the template differs).
    void write(std::string_view pattern, TemplateEnvironment& templates, RouteText& output,
               const CustomSignalValues& values);

  private:
    // A piece of a cut template: text written as it is, a placeholder's value (the placeholder
    // letter), or a computed command (its index, and the text after its name as the template
    // stage hands it to computeCommandText).
    enum class PieceKind { Text, Value, Computed };
    struct Piece {
        PieceKind kind;
        std::string text;
        int command = -1;
        char placeholder = 0;
    };

    void cut(std::string_view pattern);
    // Cuts the part from the first template command on; false when it holds anything but text
    // and computed commands.
    bool cutCommands(std::string_view rest);

    std::string pattern_;
    bool cutDone_ = false;
    // Whether the template has the form written from pieces.
    bool inPieces_ = false;
    std::vector<Piece> valuePart_;    // up to the first "#"
    std::vector<Piece> commandPart_;  // from there on
    // Room for the value part's text, but for its labels, and how many labels it holds.
    std::size_t valuePartBound_ = 0;
    std::size_t labelCount_ = 0;
    // A computed command's result.
    std::string result_;
};

}  // namespace zendrik
