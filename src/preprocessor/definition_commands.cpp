/*
 * Fills the value, word, random set and macro tables of the environment, from which the computed
 * commands and the macro insertion later look entries up by name. Every definition starts in
 * readNameSlot, which takes the name off the input and settles the slot. The rest of the input
 * then goes into that slot, so the name has to be read before the contents.
 */
#include "preprocessor/definition_commands.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "foundation/token_stack.h"
#include "model/named_tables.h"
#include "preprocessor/command_table.h"
#include "preprocessor/template_environment.h"

namespace zendrik {

namespace {

// Lets readNameSlot serve four tables with different slot types while a failure still names the
// command that caused it.
struct DefinitionMessages {
    std::string_view nameTooLong;
    std::string_view tableFull;
};

constexpr DefinitionMessages ValueMessages = {
    "#setvalue command, too long name.",
    "#setvalue command, no value with specified name and all values already used."};
constexpr DefinitionMessages WordMessages = {
    "#setword command, too long name.",
    "#setword command, no word with specified name and all words already used."};
constexpr DefinitionMessages RandomSetMessages = {
    "#definerndset command, too long name.",
    "#definerndset command, no rndset with specified name and all rndsets already used."};
constexpr DefinitionMessages MacroMessages = {
    "#definemacro command, too long macro name.",
    "#definemacro command, no macro with specified name and all macros already used."};

// Reads the name argument and finds or allocates its slot; -1 after showing the failure. ended
// tells whether the name's argument also ended the command's argument list.
template <typename Slot>
int readNameSlot(TemplateEnvironment& env, TextBuffer& text,
                 std::array<Slot, NamedTableSlots>& table, const DefinitionMessages& messages,
                 bool& ended) {
    std::string name;
    ended = endsArgumentList(readArgument(env, text, name));
    const SlotAllocation allocation = findOrAllocateSlot(table, name);
    if (allocation.failure == SlotFailure::None) return allocation.slot;
    env.ui.showError(
        allocation.failure == SlotFailure::NameTooLong ? messages.nameTooLong : messages.tableFull,
        name);
    return -1;
}

// The nearest float; values beyond the float range become infinite.
float narrowToFloat(double value) {
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    // The range is tested before the cast because C++ leaves converting a double beyond the float
    // range undefined: 1e39 exceeds the largest float, about 3.4e38, and becomes infinity.
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

}  // namespace

bool defineValue(TemplateEnvironment& env, TextBuffer& text) {
    bool ended = false;
    const int slot = readNameSlot(env, text, env.tables.valueTable, ValueMessages, ended);
    if (slot < 0) return false;
    std::string number;
    if (!ended) readArgument(env, text, number);
    // Stored at float precision, so 16777217 is kept as 16777216.
    env.tables.valueTable[static_cast<std::size_t>(slot)].value =
        narrowToFloat(textToDouble(number));
    return true;
}

bool defineWord(TemplateEnvironment& env, TextBuffer& text) {
    bool ended = false;
    const int slot = readNameSlot(env, text, env.tables.wordTable, WordMessages, ended);
    if (slot < 0) return false;
    std::string& word = env.tables.wordTable[static_cast<std::size_t>(slot)].text;
    // Cleared here because no text is read when the name ended the list; a slot found by name
    // would otherwise keep its former word.
    word.clear();
    if (!ended) readArgument(env, text, word, WordTextMaxSize);
    return true;
}

bool defineRandomSet(TemplateEnvironment& env, TextBuffer& text) {
    bool ended = false;
    const int slot = readNameSlot(env, text, env.tables.randomSetTable, RandomSetMessages, ended);
    if (slot < 0) return false;
    RandomSet& set = env.tables.randomSetTable[static_cast<std::size_t>(slot)];
    int count = 0;
    std::string entry;
    while (!ended) {
        const int ending = readArgument(env, text, entry);
        ended = endsArgumentList(ending);
        // A 33rd entry is read and dropped; what follows it stays in the text.
        if (count == static_cast<int>(RandomSetMaxEntries)) break;
        // The end word counts only as the last argument: "a,b,endlisting>" after the name gives
        // two entries, while "a,endlisting,b>" gives three. It is compared before the entry is cut
        // to its maximum length.
        const bool closingBracket = ending == '>' || ending == '}';
        if (closingBracket && entry == RandomSetListEnd) break;
        set.entries[static_cast<std::size_t>(count++)] = entry.substr(0, RandomSetEntryMaxLength);
    }
    // Entries of an earlier, longer definition may remain past count, but "#rndset" draws only
    // below it. A name without entries gives 0, for which that command writes nothing.
    set.count = count;
    return true;
}

bool defineMacro(TemplateEnvironment& env, TextBuffer& text) {
    bool ended = false;
    const int slot = readNameSlot(env, text, env.tables.macroTable, MacroMessages, ended);
    if (slot < 0) return false;
    std::string& body = env.tables.macroTable[static_cast<std::size_t>(slot)].body;
    // The loop below appends, so a redefined macro has to start from an empty body.
    body.clear();
    while (body.size() < MacroBodyMaxLength) {
        const int c = text.readChar();
        if (c == EndOfText) break;
        // Other commands are not carried out here; they take effect once the body has been
        // inserted. A "#" that does not begin the end command joins the body.
        if (c == '#' && matchCommandName(text, EndMacroCommand, true) == EndMacroCommand) break;
        body.push_back(static_cast<char>(c));
    }
    // Reaching the end of the text or the length limit also counts as success, with the body read
    // so far.
    return true;
}

}  // namespace zendrik
