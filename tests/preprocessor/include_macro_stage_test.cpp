#include "preprocessor/include_macro_stage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "include_stage_fixture.h"
#include "model/named_tables.h"
#include "platform/files.h"
#include "preprocessor/template_stage.h"

namespace zendrik::testing {
namespace {

TEST_F(IncludeMacroStageTest, TextWithoutCommandsPassesThrough) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"[Railway]\r\n\r\n\r\n\tRail(1)\r\n", "[Railway]\r\nRail(1)\r\n"},
        {"#IF{1}yes#Else{}", "#if<1}yes#else<>"},
        {"#hello #", "#hello #"},
        {"a#notes<>about this route#endnotes<>b", "ab"},
        {"a#NOTES{}no end #endnote", "a"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(run(c.text, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IncludeMacroStageTest, NestedIncludesTakeThreePassesFromTheBrowsedFolder) {
    folder.write("parts/outer.txt", "<#include<inner.txt>>");
    folder.write("inner.txt", "core");
    std::string out;
    int passes = 0;
    EXPECT_TRUE(run("a#include<parts\\outer.txt>b", out, &passes));
    EXPECT_EQ(out, "a<core>b");
    EXPECT_EQ(passes, 3);
    EXPECT_TRUE(ui.messages.empty());
}

// The storage of the text the last writing pass read is handed out (for the next buffer): the
// route's own for a text of one pass, and only the last one of several.
TEST_F(IncludeMacroStageTest, HandsOutTheStorageOfTheTextTheLastPassRead) {
    folder.write("parts/outer.txt", "<#include<inner.txt>>");
    folder.write("inner.txt", "core");
    const std::string plain(5000, 'x');
    TextBuffer text = TextBuffer::fromText(plain);
    const char* const routeStorage = text.text().data();
    std::string consumed = "earlier";
    ASSERT_TRUE(expandIncludesAndMacros(env, text, nullptr, MaxExpandedTextLength, &consumed));
    EXPECT_EQ(text.text(), plain);
    EXPECT_EQ(consumed, plain);
    EXPECT_EQ(consumed.data(), routeStorage);

    text = TextBuffer::fromText("a#include<parts\\outer.txt>b");
    ASSERT_TRUE(expandIncludesAndMacros(env, text, nullptr, MaxExpandedTextLength, &consumed));
    EXPECT_EQ(text.text(), "a<core>b");
    EXPECT_EQ(consumed, "a<#include<inner.txt>>b");
    EXPECT_TRUE(ui.messages.empty());
}

// A template's expansion is written into the storage the include stage gave up, and the template
// stage hands on the include stage's output: that has the room the reading reserves for the
// listing (two bytes per byte of text), so the listing takes memory already in use.
TEST_F(IncludeMacroStageTest, OutputHasTheRoomOfTheListingThatTakesItAfterATemplate) {
    for (const std::size_t length : {std::size_t{5000}, std::size_t{3000000}}) {
        std::string source;
        while (source.size() < length) source += "#if<1>100,.Rail 1;2#endif<>\r\n";
        TextBuffer text = TextBuffer::fromText(source);
        std::string spare;
        ASSERT_TRUE(expandIncludesAndMacros(env, text, nullptr, MaxExpandedTextLength, &spare));
        const char* const output = text.text().data();
        runTemplateStage(env, text, nullptr, &spare);
        EXPECT_EQ(spare.data(), output) << length;
        const auto expanded = static_cast<std::size_t>(text.getLength());
        EXPECT_GE(spare.capacity(), 2 * std::max<std::size_t>(StandardCapacity, expanded))
            << length;
    }
    EXPECT_TRUE(ui.messages.empty());
}

// The last pass, over a text it would leave unchanged, reports what making it would: the
// progress of the stage on its own result. Template commands stand in the pieces written in one go
// (with and without dropped line ends in front of them) and in the included text; the texts are
// short, so that every position counts.
TEST_F(IncludeMacroStageTest, LastPassReportsTheProgressOfAPassOverItsText) {
    folder.write("part.txt", "(#value<v>#if<1>x#endif<>)");
    const char* const sources[] = {
        "a#if<1>b#endif<>c#include<part.txt>d#value<w>e",
        "a\r\n\r\n#if<1>b\r\n\tc#endif<>#include<part.txt>#else<>",
        "#IF{1}#rnd<1,2>#include<part.txt>#chance<5>#hello",
        "#include<part.txt>#endif<>",
    };
    for (const char* const source : sources) {
        TextBuffer text = TextBuffer::fromText(source);
        RecordingProgressSink progress;
        ASSERT_TRUE(expandIncludesAndMacros(env, text, &progress)) << source;
        TextBuffer again = TextBuffer::fromText(text.text());
        RecordingProgressSink alone;
        ASSERT_TRUE(expandIncludesAndMacros(env, again, &alone)) << source;
        EXPECT_EQ(again.text(), text.text()) << source;
        ASSERT_LT(alone.positions.size(), progress.positions.size()) << source;
        EXPECT_TRUE(std::equal(alone.positions.rbegin(), alone.positions.rend(),
                               progress.positions.rbegin()))
            << source;
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(IncludeMacroStageTest, MissingIncludeStopsTheStage) {
    std::string out;
    EXPECT_FALSE(run("a#include<missing.txt>b", out));
    EXPECT_EQ(out, "a");
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(ui.errors()[0],
              error("#include command, file not found.", joinPath(folder.path(), "missing.txt")));
}

TEST_F(IncludeMacroStageTest, SelfIncludeStopsAfterTheLastPass) {
    folder.write("self.kvt", "x#include<self.kvt>");
    std::string out;
    int passes = 0;
    EXPECT_FALSE(run("#include<self.kvt>", out, &passes));
    EXPECT_EQ(passes, MaxIncludePasses);
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(ui.errors()[0], "#include command, includes or macros nest too deeply.");
    EXPECT_EQ(out, std::string(MaxIncludePasses - 1, 'x') + "x#include<self.kvt>");
}

// Text that inserts itself twice doubles in every pass; the stage ends with the nesting error
// once its text passes the bound, long before the last pass (and before memory runs out).
TEST_F(IncludeMacroStageTest, RunawayGrowthStopsAtTheTextBound) {
    folder.write("twice.kvt", "ab#include<twice.kvt>#include<twice.kvt>");
    constexpr std::size_t bound = 1 << 20;
    const char* texts[] = {
        "#include<twice.kvt>",
        // m inserts itself twice; d and h put together a definition of q in every pass ("#end"
        // and "macro<>" meet only in the output), so that another pass always follows.
        "#definemacro<d>#definemacro<q>#endmacro<>#definemacro<h>#end#endmacro<>"
        "#definemacro<m>x#macro<m>#macro<m>#macro<d>#macro<h>macro<>#endmacro<>"
        "#macro<m>#macro<d>#macro<h>macro<>",
    };
    for (const char* source : texts) {
        resetNamedTables(env.tables);
        ui.messages.clear();
        TextBuffer text = TextBuffer::fromText(source);
        RecordingProgressSink progress;
        EXPECT_FALSE(expandIncludesAndMacros(env, text, &progress, bound)) << source;
        const auto passes = std::count(progress.positions.begin(), progress.positions.end(), 100);
        EXPECT_LT(passes, 30) << source;
        EXPECT_GT(text.text().size(), bound) << source;
        EXPECT_LE(text.text().size(), bound + 64) << source;  // stopped at the insertion past it
        ASSERT_EQ(ui.errors().size(), 1u) << source;
        EXPECT_EQ(ui.errors()[0], "#include command, includes or macros nest too deeply.");
    }
}

TEST_F(IncludeMacroStageTest, Macros) {
    folder.write("empty.txt", "");
    struct Case {
        const char* text;
        bool ok;
        const char* expected;
    };
    const Case cases[] = {
        {"#definemacro<m>Body # kept#endmacro<>[#macro<m>][#macro<m>]", true,
         "[Body # kept][Body # kept]"},
        {"#definemacro<m>long body#endmacro<>#definemacro<m>new#endmacro<>#macro<m>", true, "new"},
        {"#include<empty.txt>[#macro<m>]#definemacro<m>B#endmacro<>", true, "[B]"},
        {"#definemacro<x>X#endmacro<>[#macro<m>]#definemacro<m>B#endmacro<>", true, "[B]"},
        {"a#macro<m>b#definemacro<m>B#endmacro<>", false, "a"},
    };
    for (const auto& c : cases) {
        resetNamedTables(env.tables);
        ui.messages.clear();
        std::string out;
        EXPECT_EQ(run(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
        if (!c.ok) {
            ASSERT_EQ(ui.errors().size(), 1u);
            EXPECT_EQ(ui.errors()[0],
                      error("#macro command, macro with such name doesn't exist.", "m"));
        }
    }
}

TEST_F(IncludeMacroStageTest, MacroDefinitionFailures) {
    std::string names;
    for (int i = 0; i < 64; ++i) names += "#definemacro<m" + std::to_string(i) + ">#endmacro<>";
    const std::string name31(31, 'm');
    struct Case {
        std::string text;
        std::string message;
        std::string detail;
    };
    const Case cases[] = {
        {"a#definemacro<" + name31 + ">b#endmacro<>c", "#definemacro command, too long macro name.",
         name31},
        {names + "a#definemacro<full>b#endmacro<>c",
         "#definemacro command, no macro with specified name and all macros already used.", "full"},
    };
    for (const auto& c : cases) {
        resetNamedTables(env.tables);
        ui.messages.clear();
        std::string out;
        EXPECT_FALSE(run(c.text, out));
        EXPECT_EQ(out, "a");
        ASSERT_EQ(ui.errors().size(), 1u);
        EXPECT_EQ(ui.errors()[0], error(c.message, c.detail));
    }
}

}  // namespace
}  // namespace zendrik::testing
