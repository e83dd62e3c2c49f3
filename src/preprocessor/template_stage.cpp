/*
 * Expands template text from an input buffer into an output buffer. Stretches without "#" are
 * copied in runs; a "#" is matched against the command names, then act() carries the command out,
 * or followNesting() just tracks conditions while a branch is being removed. Repeat sections move
 * the input position back, so the input has to stay whole until the loop in run() ends. Bounds on
 * jumps, text read again and output growth stop a loop that never breaks. runTemplateStage() wraps
 * this for a whole template: it clears the tables, makes room for the output and exchanges the
 * buffers.
 */
#include "preprocessor/template_stage.h"

#include <array>
#include <cstdint>
#include <string>

#include "foundation/size_bounds.h"
#include "foundation/token_stack.h"
#include "model/named_tables.h"
#include "preprocessor/command_table.h"
#include "preprocessor/computed_commands.h"
#include "preprocessor/definition_commands.h"
#include "preprocessor/output_room.h"
#include "preprocessor/plain_text_run.h"
#include "preprocessor/template_environment.h"

namespace zendrik {

namespace {

constexpr int RepeatNameLength = 9;  // "#repeat<>"

// The character this stage acts on; everything else is copied as it stands.
constexpr PlainRunStops TemplateStageStops("#");

// The state of one expansion. Conditions, open repeat sections and the counts against the bounds
// start afresh with each object; only what the commands change in env outlives it.
class TemplateExpansion {
  public:
    TemplateExpansion(TemplateEnvironment& env, TextBuffer& input, TextBuffer& output,
                      ProgressSink* progress, std::size_t maxGrowth)
        : env_(env),
          input_(input),
          output_(output),
          progress_(progress),
          outputStart_(static_cast<std::size_t>(output.getLength())),
          maxGrowth_(maxGrowth) {}

    bool givenUp() const { return givenUp_; }

    void run() {
        input_.setReading(true);
        input_.setPosition(0, SeekOrigin::Start);
        output_.setReading(false);
        const std::int64_t length = input_.getLength();
        while (!error_) {
            // Text up to the next "#" is copied in pieces (or passed over while removing), with
            // the progress each of its characters would have reported.
            const int position = input_.getPosition();
            const std::string_view text = input_.text();
            if (position >= 0 && static_cast<std::size_t>(position) < text.size() &&
                !TemplateStageStops.endsRunAt(text[static_cast<std::size_t>(position)])) {
                const auto from = static_cast<std::size_t>(position);
                const std::size_t end = skipping_ ? TemplateStageStops.findEnd(text, from)
                                                  : TemplateStageStops.copy(text, from, output_);
                if (end > from) {
                    input_.setPosition(static_cast<int>(end), SeekOrigin::Start);
                    // Reading the character at p leaves the position at p + 1, so a run from 10 up
                    // to 14 reports 11 to 14.
                    reportRunProgress(progress_, position + 1, static_cast<std::int64_t>(end),
                                      length);
                    continue;
                }
            }
            const int c = input_.readChar();
            if (c == EndOfText) break;
            if (c == '#') {
                const int command = matchCommandName(input_, -1, true);
                // The order matters: followNesting() may end the removal at this very command, and
                // act() must then handle the same "#else", "#elseif" or "#endif" as well.
                if (skipping_) followNesting(command);
                if (!skipping_) act(command);
            } else if (!skipping_) {
                output_.putChar(c);
            }
            // The product is computed in 64 bits because position * 100 leaves the int range
            // beyond about 21 million characters.
            if (length > 0)
                progress_.report(static_cast<int>(static_cast<std::int64_t>(input_.getPosition()) *
                                                  100 / length));
        }
    }

  private:
    // While text is removed only the nesting of conditions is followed.
    void followNesting(int command) {
        switch (command) {
            case IfCommand:
                ++depth_;
                break;
            case ElseIfCommand:
            case ElseCommand:
                // depth_ - 1 equals skipBase_ only at the level of the condition being removed, so
                // branches of conditions nested inside it are passed over. If an earlier branch
                // was taken, the removal goes on to the "#endif".
                if (!taken_ && depth_ - 1 == skipBase_) skipping_ = false;
                break;
            case EndIfCommand:
                if (depth_ - 1 == skipBase_) skipping_ = false;
                --depth_;
                break;
            default:
                break;
        }
    }

    // Must run before the caller raises depth_: the removed section's own level is then skipBase_
    // + 1, which is what followNesting() compares with.
    void skipFromHere() {
        skipBase_ = depth_;
        skipping_ = true;
    }

    bool readCondition() {
        readArgument(env_, input_, argument_);
        return textToInt(argument_) != 0;
    }

    void act(int command) {
        switch (command) {
            case IfCommand:
                if (readCondition()) {
                    taken_ = true;
                } else {
                    skipFromHere();
                    taken_ = false;
                }
                // Example from depth 0 with a false condition: skipBase_ is 0 and depth_ 1. A
                // nested "#if" makes it 2 and its "#endif" 1 again; an "#else" now finds 1 - 1 ==
                // 0 and reading resumes.
                ++depth_;
                break;
            case ElseIfCommand: {
                const bool condition = readCondition();
                // With taken_ set, this command was reached straight from the branch that was
                // kept, so the rest is removed whatever the condition says. Otherwise the removal
                // has just ended here and the condition decides.
                if (taken_) {
                    skipFromHere();
                } else if (condition) {
                    taken_ = true;
                } else {
                    skipFromHere();
                }
                ++depth_;
                break;
            }
            case ElseCommand:
                if (taken_) skipFromHere();
                ++depth_;
                break;
            case EndIfCommand:
                --depth_;
                // The text around a finished condition was itself being kept, so a following
                // "#else" of the enclosing condition has to be removed.
                taken_ = true;
                break;
            case SetValueCommand:
                if (!defineValue(env_, input_)) error_ = true;
                break;
            case SetWordCommand:
                if (!defineWord(env_, input_)) error_ = true;
                break;
            case DefineRndSetCommand:
                if (!defineRandomSet(env_, input_)) error_ = true;
                break;
            case RepeatCommand:
                startRepeat();
                break;
            case EndRepeatCommand:
            case ContinueCommand:
                jumpBack();
                break;
            case BreakRepeatCommand:
                breakRepeat();
                break;
            case VersionCommand:
            case PlayerSelectsTrainCommand:
                dropArguments(env_, input_, 1);
                break;
            case CustomFileCommand:
            case MessageCommand:
                dropArguments(env_, input_, 2);
                break;
            case ZorvexCommand:
                dropArguments(env_, input_, 6);
                break;
            case NotesCommand:
            case EndNotesCommand:
            case EndMacroCommand:
                break;  // left over from the include and macro stage: removed
            case IncludeCommand:
            case DefineMacroCommand:
            case MacroCommand:
                // The list is read only to take it out of the input; nothing is written for these
                // commands.
                readRawArgumentList(input_, argument_);
                break;
            case -1:
                output_.putChar('#');
                break;
            default:
                computeCommand(command);
                break;
        }
    }

    // Computes the command as the text "#", its table name, its arguments as written and ">".
    void computeCommand(int command) {
        // Stays empty for SelectedTrainCommand, which has no argument list taken from the input.
        std::string_view afterName;
        if (command != SelectedTrainCommand) {
            const RawArgumentList list = takeRawArgumentList(input_);
            if (list.closed && list.ending == '>') {
                // The arguments and their ">" stand in the input as they are computed.
                afterName = std::string_view(list.text.data(), list.text.size() + 1);
            } else {
                // The list was not closed by ">", so the input has no such character to include in
                // the view; a copy supplies it.
                work_.assign(list.text);
                work_.push_back('>');
                afterName = work_;
            }
        }
        computeCommandText(env_, result_, command, afterName, RawArgumentListMaxSize);
        output_.putText(result_);
    }

    void startRepeat() {
        if (repeatDepth_ == MaxOpenRepeatSections) {
            env_.ui.showError(
                "#repeat command, too many other repeat sections inside a repeat section.");
            error_ = true;
            return;
        }
        // The position is just past the name, so the start stored is that of the "#": 49 - 9 = 40.
        // A jump back therefore reads "#repeat<>" again and opens the section anew.
        repeatStarts_[static_cast<std::size_t>(repeatDepth_++)] =
            input_.getPosition() - RepeatNameLength;
    }

    void showExcessEndRepeat() {
        env_.ui.showError(
            "#endrepeat command, excess endrepeats compared to repeat section starters.");
        error_ = true;
    }

    // Which bound the loop ran into, in words.
    std::string boundDetail() const {
        if (jumps_ > MaxRepeatJumps)
            return "A repeat section jumped back more than " + std::to_string(MaxRepeatJumps) +
                   " times.";
        if (repeatedCharacters_ > MaxRepeatedCharacters)
            return "Repeat sections read more than " +
                   mebibytesText(static_cast<std::size_t>(MaxRepeatedCharacters)) +
                   " of text again.";
        return "The expanded text grew beyond " + mebibytesText(maxGrowth_) + ".";
    }

    void jumpBack() {
        // The section is closed before the jump, since reading its "#repeat<>" again reopens it;
        // without this every pass would use up another place in repeatStarts_. Every
        // "#endrepeat<>" reached here jumps, so a section is left through breakRepeat().
        if (--repeatDepth_ < 0) {
            repeatDepth_ = 0;
            showExcessEndRepeat();
            return;
        }
        // A loop that never breaks: given up after its millionth jump, once it has read a bounded
        // amount of text again (a loop that writes nothing), or once its output has grown past
        // the bound (a long body would fill memory first).
        const int start = repeatStarts_[static_cast<std::size_t>(repeatDepth_)];
        // Counts what the jump will make the loop read again: from start 40 to position 100 adds
        // 60.
        repeatedCharacters_ += input_.getPosition() - start;
        if (++jumps_ > MaxRepeatJumps || repeatedCharacters_ > MaxRepeatedCharacters ||
            static_cast<std::size_t>(output_.getLength()) - outputStart_ > maxGrowth_) {
            env_.ui.showError("#repeat command, too many repetitions.", boundDetail());
            // error_ ends the loop in run(); givenUp_ makes expandTemplate() tell this case from a
            // failing command, which still counts as Finished.
            error_ = true;
            givenUp_ = true;
            return;
        }
        input_.setPosition(start, SeekOrigin::Start);
    }

    // Skips to the end of the innermost repeat section, counting the sections nested in between.
    void breakRepeat() {
        const int noted = repeatDepth_;
        for (;;) {
            const int c = input_.readChar();
            if (c == EndOfText) break;
            if (c != '#') continue;
            const int command = matchCommandName(input_, -1, false);
            if (command == RepeatCommand) {
                // With two sections open, a nested start raises the depth to 3, its end brings it
                // back to 2, and the next end gives 1, which is noted - 1: reading goes on after
                // it. If the text ends first, no error is shown.
                ++repeatDepth_;
            } else if (command == EndRepeatCommand && --repeatDepth_ == noted - 1) {
                break;
            }
        }
        // Leaving the outermost section ends the repetition that the budget counts.
        if (repeatDepth_ <= 0) repeatedCharacters_ = 0;
        // A section that never opened cannot be left: its end is one too many.
        if (repeatDepth_ < 0) {
            repeatDepth_ = 0;
            showExcessEndRepeat();
        }
    }

    TemplateEnvironment& env_;
    TextBuffer& input_;
    TextBuffer& output_;
    ProgressReporter progress_;
    std::size_t outputStart_;
    std::size_t maxGrowth_;

    // Only the distance between depth_ and skipBase_ has meaning. An "#else" raises depth_ too, so
    // it need not return to its earlier value after an "#endif".
    int depth_ = 0;
    bool skipping_ = false;
    bool taken_ = false;
    int skipBase_ = 0;
    std::array<int, MaxOpenRepeatSections> repeatStarts_{};
    int repeatDepth_ = 0;
    bool error_ = false;
    bool givenUp_ = false;
    // Counted over the whole expansion and not reset when a section is left, unlike
    // repeatedCharacters_.
    int jumps_ = 0;
    long long repeatedCharacters_ = 0;

    std::string argument_;
    std::string work_;
    std::string result_;
};

}  // namespace

ExpansionEnd expandTemplate(TemplateEnvironment& env, TextBuffer& input, TextBuffer& output,
                            ProgressSink* progress, std::size_t maxGrowth) {
    TemplateExpansion expansion(env, input, output, progress, maxGrowth);
    expansion.run();
    return expansion.givenUp() ? ExpansionEnd::GivenUpAtBound : ExpansionEnd::Finished;
}

ExpansionEnd runTemplateStage(TemplateEnvironment& env, TextBuffer& text, ProgressSink* progress,
                              std::string* storage) {
    // Definitions from an earlier run must not reach this template; those made here stay in the
    // tables for later snippets.
    resetNamedTables(env.tables);
    TextBuffer output(StandardCapacity);
    const std::size_t room = outputRoomFor(text);
    if (storage != nullptr) {
        if (storage->capacity() >= room) output.adoptRoom(std::move(*storage));
        // Frees whatever memory was not adopted before the output reserves its own, so that both
        // are not held at once.
        std::string().swap(*storage);
    }
    output.reserveRoom(room);
    const ExpansionEnd end = expandTemplate(env, text, output, progress);
    // The text read goes to storage rather than away: its memory is in use already, and the
    // caller's next buffer can take it.
    if (storage != nullptr) *storage = text.takeText();
    // Has to follow takeText(), as the assignment replaces the text that was read.
    text = std::move(output);
    text.setReading(true);
    text.setPosition(0, SeekOrigin::Start);
    return end;
}

}  // namespace zendrik
