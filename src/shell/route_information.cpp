/*
 * Fills the dialog's three texts by scanning the loaded route file several times, once for each
 * piece of information. The scans share one text buffer and its read position, so each helper goes
 * back to the start before it searches and does not depend on what ran before it. The route kind
 * stored in the shell state, not the file name, decides which scans run. A keyword that is not
 * found leaves the text set so far, at first the default.
 */
#include "shell/route_information.h"

#include <algorithm>

#include "foundation/string_helpers.h"
#include "foundation/text_buffer.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "preprocessor/command_table.h"
#include "shell/app_context.h"

namespace zendrik {

namespace {

// The rest of the line after the first occurrence of the keyword (any letter case), skipping the
// one character that separates the value from the keyword.
bool valueAfterKeyword(TextBuffer& text, std::string_view lowerKeyword, std::string& value) {
    text.setPosition(0, SeekOrigin::Start);
    if (!text.skipPastWord(lowerKeyword)) return false;
    // With "file=abc" the search stops behind "file"; this step passes the "=", so the value read
    // is "abc".
    text.setPosition(1, SeekOrigin::Current);
    text.readLine(value, RouteInfoLineSize, false);
    return true;
}

// Everything before the train section, without comment lines, in lower case.
std::string sectionedRouteDescription(TextBuffer& text) {
    std::string description;
    std::string line;
    text.setPosition(0, SeekOrigin::Start);
    while (text.readLine(line, RouteInfoLineSize, true)) {
        if (line.front() == ';') continue;
        for (char& c : line) c = lowerAscii(c);
        // The line is already in lower case, so "[Train]" ends the description too. Leaving before
        // the append keeps the section line out of it.
        if (line.find("[train]") != std::string::npos) break;
        // This cannot wrap below zero, because the loop ends once the limit is reached. With 4000
        // characters held, a line of 200 adds only its first 91.
        const std::size_t room = RouteDescriptionMaxLength - description.size();
        description.append(line, 0, std::min(room, line.size()));
        if (description.size() >= RouteDescriptionMaxLength) break;
    }
    return description;
}

// The text between the template commands "notes<>" and "endnotes<>". A "#" inside the notes
// that begins neither command stays in the text with what follows it.
std::string templateNotes(TextBuffer& text) {
    std::string notes;
    bool collecting = false;
    text.setPosition(0, SeekOrigin::Start);
    while (notes.size() < TemplateNotesMaxLength) {
        const int c = text.readChar();
        if (c == EndOfText) break;
        if (c == '#') {
            // The end command is tested whether or not notes have begun, so one that comes first
            // gives empty notes. A "#" that starts neither command falls through and is kept like
            // any other character.
            if (matchCommandName(text, EndNotesCommand, true) == EndNotesCommand) break;
            if (matchCommandName(text, NotesCommand, true) == NotesCommand) {
                collecting = true;
                continue;
            }
        }
        if (collecting) notes.push_back(static_cast<char>(c));
    }
    return notes;
}

}  // namespace

RouteInformation fillRouteInformation(const AppContext& context) {
    const ShellState& shell = context.settings.shell;
    RouteInformation info;
    TextBuffer text = loadTextFile(joinPath(shell.browseFolder, shell.selectedRouteFile));
    // An empty file is reported like one that failed to load; the other two texts keep their
    // defaults.
    if (!text.isValid() || text.getLength() == 0) {
        info.nameLine = "Unable to open file";
        return info;
    }
    const RouteKind kind = shell.routeKind;
    std::string value;
    if (kind == RouteKind::Rw || kind == RouteKind::Kvt) {
        info.nameLine = shell.selectedRouteFile;
        if (valueAfterKeyword(text, "file", value)) info.trainLine = value;
    }
    // A Kvt file passes through both blocks, so a ".folder" value found here replaces the train
    // line taken from "file" above. A Csv file without ".timetable" keeps the default name line.
    if (kind == RouteKind::Csv || kind == RouteKind::Kvt) {
        if (valueAfterKeyword(text, ".timetable", value)) {
            toDisplayText(value, RouteInfoLineSize, false);
            info.nameLine = value;
        }
        if (valueAfterKeyword(text, ".folder", value)) info.trainLine = value;
    }
    switch (kind) {
        case RouteKind::Csv:
            if (valueAfterKeyword(text, ".comment", value)) {
                toDisplayText(value, RouteInfoLineSize, true);
                info.description = value;
            }
            break;
        case RouteKind::Rw:
            info.description = sectionedRouteDescription(text);
            break;
        case RouteKind::Kvt:
            info.description = templateNotes(text);
            // Puts the file name back, since a ".timetable" value may have replaced it above.
            info.nameLine = shell.selectedRouteFile;
            break;
        case RouteKind::None:
            break;
    }
    return info;
}

}  // namespace zendrik
