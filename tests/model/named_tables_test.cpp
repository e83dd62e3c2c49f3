/*
 * Checks how named values, words, random sets and macros are kept in tables with a fixed number of
 * slots, partly by calling the slot functions directly and partly by expanding preprocessor
 * commands. The commands passed to expand fill env.tables, and the tests then read the slots to
 * see what was stored. Names take slots in order of first use, so the expected slot numbers depend
 * on the order of the calls. Messages collected in ui show whether a definition failed.
 */
#include "model/named_tables.h"

#include <gtest/gtest.h>

#include "preprocessor/preprocessor_fixture.h"

namespace zendrik::testing {
namespace {

using NamedTablesTest = PreprocessorTest;

TEST_F(NamedTablesTest, SlotsAreFoundByExactNameAndAllocatedInOrder) {
    auto& table = env.tables.valueTable;
    EXPECT_EQ(findOrAllocateSlot(table, "a").slot, 0);
    EXPECT_EQ(findOrAllocateSlot(table, "B").slot, 1);
    EXPECT_EQ(findOrAllocateSlot(table, "a").slot, 0);
    EXPECT_EQ(findSlot(table, "b"), -1);  // names compare with case
    EXPECT_EQ(findSlot(table, "B"), 1);
    EXPECT_EQ(findSlot(table, ""), 2);  // an empty name finds the first free slot
    // 30 characters is the longest name accepted. This one takes slot 2, which the loop below
    // relies on.
    EXPECT_EQ(findOrAllocateSlot(table, std::string(30, 'n')).failure, SlotFailure::None);
    EXPECT_EQ(findOrAllocateSlot(table, std::string(31, 'n')).failure, SlotFailure::NameTooLong);
    // Slots 0 to 2 are taken, so x3 lands in slot 3 and x63 in slot 63, the last one.
    for (int i = 3; i < 64; ++i) findOrAllocateSlot(table, "x" + std::to_string(i));
    EXPECT_EQ(findOrAllocateSlot(table, "one more").failure, SlotFailure::TableFull);
    // A full table refuses new names only; a name already stored is still found.
    EXPECT_EQ(findOrAllocateSlot(table, "x63").slot, 63);
}

TEST_F(NamedTablesTest, ResetEmptiesAllFourTables) {
    expand("#setvalue<a,1>#setword<b,t>#definerndset<c,x,y>");
    // Written straight into slot 5, with the slots before it left empty, so the reset has to clear
    // more than a leading run of used slots.
    env.tables.macroTable[5] = {"m", "body"};
    resetNamedTables(env.tables);
    for (std::size_t i = 0; i < NamedTableSlots; ++i) {
        EXPECT_TRUE(env.tables.valueTable[i].name.empty());
        EXPECT_EQ(env.tables.valueTable[i].value, 0.0f);
        EXPECT_TRUE(env.tables.wordTable[i].text.empty());
        EXPECT_EQ(env.tables.randomSetTable[i].count, 0);
        EXPECT_TRUE(env.tables.randomSetTable[i].entries[0].empty());
        EXPECT_TRUE(env.tables.macroTable[i].body.empty());
    }
}

TEST_F(NamedTablesTest, DefinitionsStoreAndRedefine) {
    // The second definition of x overwrites slot 0 instead of taking a new one, which leaves slot
    // 1 for y. The text abc is no number and reads back as 0.
    EXPECT_EQ(expand("#setvalue<x,1>#setvalue<x,0.1>[#value<x>]#setvalue<y,abc>#value<y>"),
              "[0.1]0");
    EXPECT_EQ(env.tables.valueTable[0].value, 0.1f);
    EXPECT_EQ(findSlot(env.tables.valueTable, "x"), 0);
    EXPECT_EQ(findSlot(env.tables.valueTable, "y"), 1);
    // The unset word adds no characters, so the value is stored under n and reads back as 5.
    // Expansion carries on although an error is on record.
    EXPECT_EQ(expand("#setvalue<n#word<none>,5>#value<n>"), "5");  // names are computed
    EXPECT_EQ(ui.errors().size(), 1u);
}

TEST_F(NamedTablesTest, TooLongNamesAndFullTablesFailWithTheKindsMessage) {
    const std::string name30(30, 'a');
    const std::string name31(31, 'a');
    struct Case {
        std::string command;  // with the name in place of %
        const char* message;
    };
    const Case cases[] = {
        {"#setvalue<%,1>", "#setvalue command, too long name."},
        {"#setword<%,t>", "#setword command, too long name."},
        {"#definerndset<%,a,b>", "#definerndset command, too long name."},
    };
    for (const auto& c : cases) {
        auto withName = [&](const std::string& name) {
            std::string text = c.command;
            text.replace(text.find('%'), 1, name);
            return text;
        };
        // Cleared for each case so that the error count below belongs to this command alone.
        ui.messages.clear();
        EXPECT_EQ(expand(withName(name30) + "ok"), "ok");
        EXPECT_TRUE(ui.messages.empty());
        // The failure ends the expansion: text already produced is kept, and what follows the
        // command is dropped.
        EXPECT_EQ(expand("before" + withName(name31) + "after"), "before");
        ASSERT_EQ(ui.errors().size(), 1u);
        EXPECT_EQ(ui.errors()[0], error(c.message, name31));
    }
}

TEST_F(NamedTablesTest, SixtyFifthValueStopsTheStage) {
    std::string text;
    for (int i = 0; i < 65; ++i)
        text += "#setvalue<v" + std::to_string(i) + "," + std::to_string(i) + ">";
    // v0 to v63 fill the 64 slots and v64 finds none. Definitions produce no text and the failure
    // drops "after", so the output is empty.
    EXPECT_EQ(expand(text + "after"), "");
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(ui.errors()[0],
              error("#setvalue command, no value with specified name and all values already used.",
                    "v64"));
    EXPECT_EQ(env.tables.valueTable[63].value, 63.0f);
}

TEST_F(NamedTablesTest, LongWordKeepsItsFirst31Characters) {
    const std::string text40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    // The first 31 characters are a to z (26) and 0 to 4 (5). The remaining 9, with the closing
    // bracket, fall through to the output as plain text.
    EXPECT_EQ(expand("#setword<w," + text40 + ">|#word<w>"), "56789ABCD>|" + text40.substr(0, 31));
}

TEST_F(NamedTablesTest, RandomSetEntries) {
    struct Case {
        std::string definition;
        int count;
        std::string secondEntry;
        std::string output;
    };
    std::string entries35;
    for (int i = 1; i <= 35; ++i) entries35 += ",e" + std::to_string(i);
    // A final endlisting is not counted, but one in the middle is an ordinary entry. Entries are
    // cut to 15 characters. Of 35 entries 32 are stored, e33 is swallowed, and the text from e34
    // on goes to the output.
    const Case cases[] = {
        {"#definerndset<s,a,b,c,endlisting>", 3, "b", ""},
        {"#definerndset<s,a,endlisting,b>", 3, "endlisting", ""},
        {"#definerndset<s,a,sixteen-chars-xy>", 2, "sixteen-chars-x", ""},
        {"#definerndset<s" + entries35 + ">", 32, "e2", "e34,e35>"},
        {"#definerndset<s,a,b\nc,d>", 2, "b", "c,d>"},  // a line feed ends the list
    };
    for (const auto& c : cases) {
        // Without the reset, entries left from the previous definition of s could satisfy the
        // checks.
        resetNamedTables(env.tables);
        EXPECT_EQ(expand(c.definition), c.output) << c.definition;
        const RandomSet& set = env.tables.randomSetTable[0];
        EXPECT_EQ(set.count, c.count) << c.definition;
        EXPECT_EQ(set.entries[1], c.secondEntry) << c.definition;
    }
}

}  // namespace
}  // namespace zendrik::testing
