#include "preprocessor/include_macro_stage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/string_helpers.h"
#include "foundation/token_stack.h"
#include "listing/command_listing.h"
#include "matcher/pattern_matcher.h"
#include "model/command_codes.h"
#include "model/named_tables.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "preprocessor/command_table.h"
#include "preprocessor/definition_commands.h"
#include "preprocessor/output_room.h"
#include "preprocessor/plain_text_run.h"
#include "preprocessor/template_environment.h"

namespace zendrik {

namespace {

// The characters this stage acts on; everything else is copied as it stands.
constexpr PlainRunStops IncludeStageStops("#$");

// Every command name, as candidates for matching.
constexpr std::uint64_t AllCommands = (std::uint64_t{1} << CommandCount) - 1;

// The commands this stage carries out; the others are left for the template stage.
constexpr bool actsOn(int command) {
    return command == IncludeCommand || command == NotesCommand || command == DefineMacroCommand ||
           command == MacroCommand;
}

// No command known to stand in a written place.
constexpr int NoKnownCommand = -1;

// The places of a pass's output (offsets, start inclusive, end exclusive) written otherwise than
// as plain runs: only there can the output hold a character the stage acts on. In order. A place
// that holds one command left for the template stage, "#" and its table name, tells which: the
// next pass knows it without searching or matching it again.
struct WrittenPlace {
    std::size_t start = 0;
    std::size_t end = 0;
    int command = NoKnownCommand;
};
using WrittenPlaces = std::vector<WrittenPlace>;

struct PassResult {
    bool error = false;
    bool morePasses = false;
};

using SubstitutionSlots = std::array<std::vector<std::string>, SubstitutionSlotCount>;
// The files included so far in one run of the stage, by path: a file included many times (by a
// macro used on every line, or by itself) is read once.
using IncludedFiles = std::unordered_map<std::string, std::string>;

// How many times a pass's usual output room it reserves: the reading of a route reserves two
// bytes per byte of text for its listing, and takes given storage only when it has that room.
constexpr std::size_t ListingRoomFactor = 2;

constexpr std::string_view NestingTooDeepMessage =
    "#include command, includes or macros nest too deeply.";

class IncludeMacroPass {
  public:
    IncludeMacroPass(TemplateEnvironment& env, TextBuffer& input, TextBuffer& output,
                     ProgressSink* progress, IncludedFiles& includedFiles,
                     std::size_t maxTextLength, WrittenPlaces& writtenPlaces)
        : env_(env),
          input_(input),
          output_(output),
          progress_(progress),
          includedFiles_(includedFiles),
          maxTextLength_(maxTextLength),
          writtenPlaces_(writtenPlaces) {}

    PassResult run() {
        const std::int64_t length = input_.getLength();
        input_.setReading(true);
        input_.setPosition(0, SeekOrigin::Start);
        output_.setReading(false);
        while (!result_.error) {
            // Text up to the next "#" or "$" is copied in pieces, with the progress each of its
            // characters would have reported.
            const int position = input_.getPosition();
            const std::string_view text = input_.text();
            if (position >= 0 && static_cast<std::size_t>(position) < text.size()) {
                const auto from = static_cast<std::size_t>(position);
                const PlainRun piece = plainPiece(text, from, length);
                if (piece.end > from) {
                    const std::size_t written = outputLength();
                    PlainRun::write(text.substr(from, piece.end - from),
                                    piece.noBreaksAfterLineEnds, output_);
                    notePieceCommands(from, piece.end, written);
                    input_.setPosition(static_cast<int>(piece.end), SeekOrigin::Start);
                    continue;
                }
            }
            const int c = input_.readChar();
            if (c == EndOfText) break;
            const std::size_t written = outputLength();
            if (c == '#') {
                handleCommand();
            } else if (c == '$') {
                handleSubstitution();
            } else {
                output_.putChar(c);
            }
            noteWritten(written);
            if (length > 0)
                progress_.report(static_cast<int>(static_cast<std::int64_t>(input_.getPosition()) *
                                                  100 / length));
        }
        return result_;
    }

  private:
    std::size_t outputLength() const { return static_cast<std::size_t>(output_.getLength()); }

    // Notes the output from the given length on as written otherwise than as plain runs.
    void noteWritten(std::size_t start) {
        const std::size_t end = outputLength();
        if (end == start) return;
        if (!writtenPlaces_.empty() && writtenPlaces_.back().end == start &&
            writtenPlaces_.back().command == NoKnownCommand) {
            writtenPlaces_.back().end = end;
        } else {
            writtenPlaces_.push_back({start, end});
        }
    }

    // Notes the commands of the piece input[from, end) just written from the output length
    // written on. Where writing dropped characters their places in the output are not known, and
    // the whole piece is noted instead.
    void notePieceCommands(std::size_t from, std::size_t end, std::size_t written) {
        if (pieceCommands_.empty()) return;
        if (outputLength() - written != end - from) {
            noteWritten(written);
        } else {
            for (const WrittenPlace& command : pieceCommands_)
                writtenPlaces_.push_back({written + (command.start - from),
                                          written + (command.end - from), command.command});
        }
        pieceCommands_.clear();
    }

    // The piece of the text from `from` on that this pass writes back as it stands: plain runs,
    // and between them commands left for the template stage whose names are in their table
    // form, which the pass writes back as "#" and the name (their places in the text go to
    // pieceCommands_). Reports the progress that reading it one character and command at a time
    // would have.
    PlainRun plainPiece(std::string_view text, std::size_t from, std::int64_t length) {
        PlainRun piece = IncludeStageStops.scan(text, from);
        if (piece.end > from)
            reportRunProgress(progress_, static_cast<std::int64_t>(from) + 1,
                              static_cast<std::int64_t>(piece.end), length);
        while (piece.end < text.size() && text[piece.end] == '#') {
            const std::string_view rest = text.substr(piece.end + 1);
            const int command = matchCommandNameAt(rest, AllCommands).command;
            if (command < 0 || actsOn(command)) break;
            if (!startsWithCommandName(rest, command)) break;
            const std::string_view name = CommandNames[static_cast<std::size_t>(command)];
            // The name holds no line end or tab, so no CR LF runs across it. The position after
            // the name is reported with those of the run that follows.
            const std::size_t after = piece.end + 1 + name.size();
            const PlainRun run = IncludeStageStops.scan(text, after);
            reportRunProgress(progress_, static_cast<std::int64_t>(after),
                              static_cast<std::int64_t>(run.end), length);
            pieceCommands_.push_back({piece.end, after, command});
            piece.end = run.end;
            piece.noBreaksAfterLineEnds = piece.noBreaksAfterLineEnds && run.noBreaksAfterLineEnds;
        }
        return piece;
    }

    void handleCommand() {
        const int command = matchCommandName(input_, -1, true);
        switch (command) {
            case IncludeCommand:
                includeFile();
                break;
            case NotesCommand:
                skipNotes();
                break;
            case DefineMacroCommand:
                if (defineMacro(env_, input_)) {
                    result_.morePasses = true;
                } else {
                    result_.error = true;
                }
                break;
            case MacroCommand:
                insertMacro();
                break;
            case -1:
                output_.putChar('#');
                break;
            default:
                // Left for the template stage; its arguments follow as ordinary text.
                output_.putChar('#');
                output_.putText(CommandNames[static_cast<std::size_t>(command)]);
                break;
        }
    }

    void includeFile() {
        std::string name;
        readArgument(env_, input_, name);
        std::string path = joinPath(env_.includeFolder, name);
        result_.morePasses = true;
        auto known = includedFiles_.find(path);
        if (known == includedFiles_.end()) {
            TextBuffer file = loadTextFile(path);
            if (!file.isValid()) {
                env_.ui.showError("#include command, file not found.", path);
                result_.error = true;
                return;
            }
            known = includedFiles_.emplace(std::move(path), file.takeText()).first;
        }
        output_.putText(known->second);
        checkTextLength();
    }

    // Text that keeps inserting more of itself would grow without end: past the bound the stage
    // gives up, as for passes that never stop.
    void checkTextLength() {
        if (static_cast<std::size_t>(output_.getLength()) <= maxTextLength_) return;
        env_.ui.showError(NestingTooDeepMessage);
        result_.error = true;
    }

    void skipNotes() {
        for (;;) {
            const int c = input_.readChar();
            if (c == EndOfText) return;
            if (c == '#' && matchCommandName(input_, EndNotesCommand, true) == EndNotesCommand)
                return;
        }
    }

    void insertMacro() {
        std::string name;
        readArgument(env_, input_, name);
        const int slot = findSlot(env_.tables.macroTable, name);
        if (slot >= 0) {
            output_.putText(env_.tables.macroTable[static_cast<std::size_t>(slot)].body);
            checkTextLength();
        } else if (result_.morePasses) {
            // The definition may come with the text inserted in this pass: try again next pass.
            output_.putChar('#');
            output_.putText(CommandNames[MacroCommand]);
            output_.putText(name);
            output_.putChar('>');
        } else {
            env_.ui.showError("#macro command, macro with such name doesn't exist.", name);
            result_.error = true;
        }
    }

    void handleSubstitution() {
        const int pattern = matchCommand(input_, DialectTable::Rw, arguments_, RndCode, SubCode);
        if (pattern == NoMatch) {
            output_.putChar('$');
            return;
        }
        // The matcher leaves the closing character for the next read; it belongs to the command.
        input_.readChar();
        tokens_.clear();
        splitArguments(arguments_, tokens_);
        if (pattern == RndCode) {
            const std::int64_t a = tokens_.popInt(0);
            const std::int64_t b = tokens_.popInt(0);
            const std::int64_t low = std::min(a, b);
            const std::int64_t width = std::max(a, b) - low + 1;
            output_.putText(std::to_string(static_cast<int>(low + env_.random.next() % width)));
            return;
        }
        const int slot = tokens_.popInt(0);
        if (slot < 0 || slot >= SubstitutionSlotCount) return;
        std::vector<std::string>& tokens = slots_[static_cast<std::size_t>(slot)];
        if (pattern == SubAssignCode) {
            tokens.clear();
            while (!tokens_.empty()) tokens.push_back(tokens_.popText());
            return;
        }
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (i > 0) output_.putChar(';');
            output_.putText(tokens[i]);
        }
    }

    TemplateEnvironment& env_;
    TextBuffer& input_;
    TextBuffer& output_;
    ProgressReporter progress_;
    IncludedFiles& includedFiles_;
    std::size_t maxTextLength_;
    WrittenPlaces& writtenPlaces_;
    PassResult result_;
    SubstitutionSlots slots_;
    std::string arguments_;
    TokenStack tokens_;
    // The commands of the piece being written, at their places in the input.
    WrittenPlaces pieceCommands_;
};

// Collects the positions a pass would report, to be sent on only if that pass is not made.
class PendingProgress : public ProgressSink {
  public:
    void setRange(int, int) override {}
    void setPosition(int position) override { positions.push_back(position); }
    std::vector<int> positions;
};

// Whether a pass over text would write it back as it stands: no command that the stage acts on,
// every other command name already in its table form, no "$" substitution and no 0xFF that would
// end the reading early. Such a pass inserts and records nothing and so is the last one. Only for
// a text that an earlier pass wrote, with the places it wrote otherwise than as plain runs: it
// holds no line end or tab right after a CR LF, so writing it again drops nothing, and no character
// the stage acts on outside those places. The positions the pass would report go to progress.
bool passLeavesTextUnchanged(TextBuffer& input, const WrittenPlaces& writtenPlaces,
                             ProgressSink& progressSink) {
    ProgressReporter progress(&progressSink);
    const std::string_view text = input.text();
    const auto length = static_cast<std::int64_t>(text.size());
    input.setReading(true);
    std::string arguments;
    // The next character the stage acts on, at or after from: only the places written otherwise
    // than as plain runs are searched.
    auto place = writtenPlaces.begin();
    const auto nextStop = [&](std::size_t from) {
        for (; place != writtenPlaces.end(); ++place) {
            if (place->end <= from) continue;
            if (place->command != NoKnownCommand && from <= place->start) return place->start;
            const std::size_t end = std::min(place->end, text.size());
            const std::size_t stop =
                IncludeStageStops.findEnd(text.substr(0, end), std::max(from, place->start));
            if (stop < end) return stop;
        }
        return text.size();
    };
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t end = nextStop(position);
        if (end > position) {
            reportRunProgress(progress, static_cast<std::int64_t>(position) + 1,
                              static_cast<std::int64_t>(end), length);
            position = end;
            continue;
        }
        const char c = text[position++];
        if (c == '#' && place != writtenPlaces.end() && place->command != NoKnownCommand &&
            place->start == position - 1) {
            // A command that the last pass matched and wrote back in its table form.
            position = place->end;
        } else if (c == '#') {
            const std::string_view rest = text.substr(position);
            const CommandNameMatch match = matchCommandNameAt(rest, AllCommands);
            if (match.command >= 0) {
                if (actsOn(match.command)) return false;
                if (!startsWithCommandName(rest, match.command)) return false;
                position += match.read;
            }
        } else if (c == '$') {
            input.setPosition(static_cast<int>(position), SeekOrigin::Start);
            if (matchCommand(input, DialectTable::Rw, arguments, RndCode, SubCode) != NoMatch)
                return false;
        } else {
            return false;  // a 0xFF, read as the end of the text
        }
        progress.report(static_cast<int>(static_cast<std::int64_t>(position) * 100 / length));
    }
    return true;
}

}  // namespace

bool expandIncludesAndMacros(TemplateEnvironment& env, TextBuffer& text, ProgressSink* progress,
                             std::size_t maxTextLength, std::string* consumed) {
    bool ok = false;
    IncludedFiles includedFiles;
    WrittenPlaces writtenPlaces;
    for (int pass = 1;; ++pass) {
        // A further pass over a text that it would leave unchanged only reports its progress:
        // the text is already what it would write, down to the state of the buffer.
        if (pass > 1) {
            PendingProgress pending;
            if (passLeavesTextUnchanged(text, writtenPlaces, pending)) {
                ProgressReporter reporter(progress);
                for (const int position : pending.positions) reporter.report(position);
                ok = true;
                break;
            }
        }
        // Only the last pass's input is handed out: an earlier one goes before this pass's
        // output is made, so that it never adds to the stage's memory.
        if (consumed != nullptr) std::string().swap(*consumed);
        TextBuffer output(StandardCapacity);
        // A pass writes about what it reads; included files and macros may add more, and the
        // buffer grows from there. The room is reserved ListingRoomFactor times over (reserved
        // room that is never written costs address space only): once the template stage has
        // read a template's expansion it hands this storage on, and with that room the command
        // listing written next takes memory already in use instead of fresh pages.
        output.reserveRoom(ListingRoomFactor * outputRoomFor(text));
        writtenPlaces.clear();
        IncludeMacroPass run(env, text, output, progress, includedFiles, maxTextLength,
                             writtenPlaces);
        const PassResult result = run.run();
        if (consumed != nullptr) *consumed = text.takeText();
        text = std::move(output);
        if (result.error) break;
        if (!result.morePasses) {
            ok = true;
            break;
        }
        if (pass == MaxIncludePasses) {
            env.ui.showError(NestingTooDeepMessage);
            break;
        }
    }
    text.setReading(true);
    text.setPosition(0, SeekOrigin::Start);
    return ok;
}

}  // namespace zendrik
