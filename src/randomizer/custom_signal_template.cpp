#include "randomizer/custom_signal_template.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/text_buffer.h"
#include "listing/field_stack.h"
#include "preprocessor/command_table.h"
#include "preprocessor/computed_commands.h"
#include "preprocessor/template_stage.h"

namespace zendrik {

namespace {

// Usable size of the scratch buffer a custom signal is built in.
constexpr int SnippetSize = 4094;
// Initial size of the buffer a custom signal is expanded into.
constexpr int ExpansionSize = 256;

// The text of a placeholder that stands for the same text in every signal; empty for the others
// (the values, and letters that are no placeholder, which are dropped).
constexpr std::string_view fixedPlaceholderText(char letter) {
    switch (letter) {
        case 's':
            return ".sig ";
        case 'r':
            return ".relay ";
        case 'p':
            return ";";
        case 'e':
            return ",";
        default:
            return {};
    }
}

constexpr bool isValuePlaceholder(char letter) {
    return letter == 'a' || letter == 'n' || letter == 'x' || letter == 'y' || letter == 't';
}

// Room for a number placeholder's text.
constexpr std::size_t numberPlaceholderBound(char letter) {
    return letter == 'x' || letter == 'y' ? FixedSixTextMaxLength : DecimalTextMaxLength;
}

// The bytes that keep a piece from being written as it stands: CR, LF and tab (which the
// line-end rule may drop), 0xFF (which reads as the end of the text) and zero.
constexpr bool isUnplainByte(char c) {
    return c == '\r' || c == '\n' || c == '\t' || c == '\xFF' || c == '\0';
}

bool isPlainPiece(std::string_view text) {
    return std::none_of(text.begin(), text.end(), isUnplainByte);
}
// A label is written as it stands when it is a plain piece without a "#", which would start a
// template command. Read once per signal: one pass over the label's bytes.
bool isPlainLabel(std::string_view label) {
    return std::none_of(label.begin(), label.end(),
                        [](char c) { return isUnplainByte(c) || c == '#'; });
}

// The commands the template stage computes with computeText where they stand (every other
// command changes what the stage does with the text after it).
bool isComputedCommand(int command) {
    return computedArgumentCount(command) >= 0;
}

}  // namespace

std::string filledSignalTemplate(std::string_view pattern, const CustomSignalValues& values) {
    // Room for the usual template without growing.
    constexpr std::size_t ValuesRoom = 64;
    std::string filled;
    filled.reserve(pattern.size() + values.label.size() + ValuesRoom);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != TemplateEscape) {
            filled += c;
            continue;
        }
        if (++i == pattern.size()) break;  // an escape at the very end stands for nothing
        switch (pattern[i]) {
            case 'a':
                appendDecimal(filled, values.first);
                break;
            case 'n':
                filled += values.label;
                break;
            case 'x':
                appendFixedSix(filled, values.x);
                break;
            case 'y':
                appendFixedSix(filled, values.y);
                break;
            case 't':
                appendDecimal(filled, values.fifth);
                break;
            default:
                filled += fixedPlaceholderText(pattern[i]);
                break;
        }
    }
    return filled;
}

void expandCustomSignal(std::string_view pattern, TemplateEnvironment& templates, RouteText& output,
                        const CustomSignalValues& values) {
    TextBuffer snippet(SnippetSize);
    // One putText applies the buffer's line-end rule over the whole, as it would character by
    // character.
    snippet.putText(filledSignalTemplate(pattern, values));
    const std::string_view filled = snippet.text();
    if (filled.find('#') == std::string_view::npos) {
        // Without a template command the expansion copies the text as it is, up to the end or a
        // byte 0xFF, which reads as the end.
        output.putText(filled.substr(0, filled.find('\xFF')));
        return;
    }
    snippet.setReading(true);
    snippet.setPosition(0, SeekOrigin::Start);
    // The expansion goes into a buffer that starts with the route's last two characters: it then
    // drops exactly the line ends that the route would drop, and its growth is the route's.
    const std::string_view lineEnd = output.lineEndState();
    TextBuffer expanded(ExpansionSize);
    expanded.putText(lineEnd);
    expandTemplate(templates, snippet, expanded, nullptr);
    output.appendWritten(expanded.text().substr(lineEnd.size()));
}

void CustomSignalTemplate::cut(std::string_view pattern) {
    pattern_.assign(pattern);
    cutDone_ = true;
    inPieces_ = false;
    valuePart_.clear();
    commandPart_.clear();
    valuePartBound_ = 0;
    labelCount_ = 0;
    // The value part is the filled template up to its first "#"; the rest is the filled template
    // from there on, which has to take no value.
    std::string text;
    std::string rest;
    bool inRest = false;
    const auto endText = [&] {
        if (text.empty()) return;
        valuePartBound_ += text.size();
        valuePart_.push_back({PieceKind::Text, std::move(text)});
        text.clear();
    };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != TemplateEscape) {
            inRest = inRest || c == '#';
            (inRest ? rest : text) += c;
            continue;
        }
        if (++i == pattern.size()) break;  // as filledSignalTemplate reads it
        const char letter = pattern[i];
        if (!isValuePlaceholder(letter)) {
            (inRest ? rest : text) += fixedPlaceholderText(letter);
            continue;
        }
        if (inRest) return;
        endText();
        valuePart_.push_back({PieceKind::Value, {}, -1, letter});
        if (letter == 'n')
            ++labelCount_;
        else
            valuePartBound_ += numberPlaceholderBound(letter);
    }
    endText();
    for (const Piece& piece : valuePart_)
        if (!isPlainPiece(piece.text)) return;
    if (!isPlainPiece(rest) || !cutCommands(rest)) return;
    inPieces_ = true;
}

bool CustomSignalTemplate::cutCommands(std::string_view rest) {
    // The rest is read as the template stage reads it, by the stage's own readings of a command's
    // name and arguments: they read forward only, so the rest reads alone as it does after the
    // value part.
    TextBuffer input = TextBuffer::fromText(rest);
    std::string text;
    const auto endText = [&] {
        if (text.empty()) return;
        commandPart_.push_back({PieceKind::Text, std::move(text)});
        text.clear();
    };
    std::size_t at = 0;
    while (at < rest.size()) {
        const std::size_t hash = rest.find('#', at);
        text.append(rest.substr(at, hash - at));
        if (hash == std::string_view::npos) break;
        input.setPosition(static_cast<int>(hash + 1), SeekOrigin::Start);
        const int command = matchCommandName(input, -1, true);
        if (command < 0) {
            // No command: the "#" is text.
            text += '#';
            at = hash + 1;
            continue;
        }
        if (!isComputedCommand(command)) return false;
        endText();
        // The command's arguments as the template stage hands them on: as written, and ">".
        std::string afterName;
        if (command != SelectedTrainCommand) {
            readRawArgumentList(input, afterName);
            afterName += '>';
        }
        commandPart_.push_back({PieceKind::Computed, std::move(afterName), command});
        at = static_cast<std::size_t>(input.getPosition());
    }
    endText();
    return true;
}

void CustomSignalTemplate::write(std::string_view pattern, TemplateEnvironment& templates,
                                 RouteText& output, const CustomSignalValues& values) {
    if (!cutDone_ || pattern != pattern_) cut(pattern);
    if (!inPieces_ || (labelCount_ > 0 && !isPlainLabel(values.label))) {
        expandCustomSignal(pattern, templates, output, values);
        return;
    }
    // The value part holds nothing the line-end rule drops: it goes in as it is.
    char* at = output.openRoom(valuePartBound_ + labelCount_ * values.label.size());
    for (const Piece& piece : valuePart_) {
        if (piece.kind == PieceKind::Text) {
            at = RouteText::copyInto(at, piece.text);
            continue;
        }
        switch (piece.placeholder) {
            case 'a':
                at = writeDecimal(at, values.first);
                break;
            case 'n':
                at = RouteText::copyInto(at, values.label);
                break;
            case 'x':
                at = writeFixedSix(at, values.x);
                break;
            case 'y':
                at = writeFixedSix(at, values.y);
                break;
            default:  // 't'
                at = writeDecimal(at, values.fifth);
                break;
        }
    }
    output.closeRoom(at);
    for (const Piece& piece : commandPart_) {
        if (piece.kind == PieceKind::Text) {
            output.append(piece.text);
            continue;
        }
        // As the template stage writes a computed command's result.
        computeCommandText(templates, result_, piece.command, piece.text, RawArgumentListMaxSize);
        output.putText(result_);
    }
}

}  // namespace zendrik
