#include "preprocessor/template_stage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/named_tables.h"
#include "preprocessor_fixture.h"

namespace zendrik::testing {
namespace {

using TemplateStageTest = PreprocessorTest;

TEST_F(TemplateStageTest, Conditions) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"#if<0>A#elseif<1>B#else<>C#endif<>.", "B."},
        {"#if<1>A#elseif<1>B#else<>C#endif<>.", "A."},
        {"#if<0>A#elseif<0>B#else<>C#endif<>.", "C."},
        {"#if<0>A#if<1>X#else<>Y#endif<>B#endif<>.", "."},
        {"#if<1>A#if<0>X#elseif<1>Y#endif<>B#else<>C#endif<>.", "AYB."},
        {"#if<0>A#elseif<1>#if<0>X#else<>Y#endif<>B#else<>C#endif<>.", "YB."},
        {"#if<2.5>T#endif<>#if<0.5>F#endif<>#if<yes>G#endif<>.", "T."},
        {"#IF{#equal<#add<1,1>,2>}ok#ENDIF{}", "ok"},
        {"#if<0>#setvalue<x,1>#hello#endif<>#hello", "#hello"},
    };
    for (const auto& c : cases) EXPECT_EQ(expand(c.text), c.expected) << c.text;
    EXPECT_EQ(findSlot(env.tables.valueTable, "x"), -1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TemplateStageTest, DeclarationsAndLeftoversOfTheIncludeStageLeaveNothing) {
    EXPECT_EQ(expand("a#version<1.0>b#customfile<x,y>c#zorvex<1,2,3,4,5,6>d#message<t,u>e"
                     "#playerselectstrain<p>f"),
              "abcdef");
    EXPECT_EQ(expand("a#endnotes<>b#endmacro<>c#macro<later>d#include<x.txt>e"), "abcde");
    EXPECT_EQ(expand("a#customfile<x>b"), "ab");  // a short list ends at its bracket
}

TEST_F(TemplateStageTest, RepeatSectionWithACounter) {
    EXPECT_EQ(expand("#setvalue<n,0>#repeat<>#setvalue<n,#add<#value<n>,1>>x#value<n>"
                     "#if<#equal<#value<n>,3>>#breakrepeat<>#endif<>-#endrepeat<>end"),
              "x1-x2-x3end");
    EXPECT_EQ(expand("#setvalue<n,0>#repeat<>#setvalue<n,#add<#value<n>,1>>"
                     "#if<#less<#value<n>,3>>#continue<>#endif<>y#value<n>#breakrepeat<>"
                     "#endrepeat<>."),
              "y3.");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TemplateStageTest, NestedRepeatSections) {
    // Two rows of three: the inner section is skipped whole by its own breakrepeat.
    EXPECT_EQ(expand("#setvalue<r,0>#repeat<>#setvalue<r,#add<#value<r>,1>>#setvalue<c,0>"
                     "#repeat<>#setvalue<c,#add<#value<c>,1>>#value<r>#value<c> "
                     "#if<#equal<#value<c>,3>>#breakrepeat<>#endif<>#endrepeat<>|"
                     "#if<#equal<#value<r>,2>>#breakrepeat<>#endif<>#endrepeat<>"),
              "11 12 13 |21 22 23 |");
}

TEST_F(TemplateStageTest, RepeatFailures) {
    struct Case {
        std::string text;
        std::string expected;
        const char* message;
    };
    std::string nine;
    for (int i = 1; i <= 9; ++i) nine += "#repeat<>" + std::to_string(i);
    const Case cases[] = {
        {nine, "12345678",
         "#repeat command, too many other repeat sections inside a repeat section."},
        {"a#endrepeat<>b", "a",
         "#endrepeat command, excess endrepeats compared to repeat section starters."},
        {"a#continue<>b", "a",
         "#endrepeat command, excess endrepeats compared to repeat section starters."},
        {"a#breakrepeat<>b#endrepeat<>c#repeat<>", "a",
         "#endrepeat command, excess endrepeats compared to repeat section starters."},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        EXPECT_EQ(expand(c.text), c.expected) << c.text;
        ASSERT_EQ(ui.errors().size(), 1u) << c.text;
        EXPECT_EQ(ui.errors()[0], c.message);
    }
}

TEST_F(TemplateStageTest, EndlessRepeatStopsAfterAMillionJumps) {
    // A short body reaches the jump limit long before the re-read budget; the jump that would
    // pass it stops the stage, after the body was written once more than the jumps allowed.
    const std::string section = "#repeat<>x#endrepeat<>";
    const std::string out = expand(section + "never");
    const long long jumps = std::min<long long>(
        MaxRepeatJumps, MaxRepeatedCharacters / static_cast<long long>(section.size()));
    EXPECT_EQ(jumps, MaxRepeatJumps);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(jumps) + 1);
    EXPECT_EQ(out.find_first_not_of('x'), std::string::npos);
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(ui.errors()[0],
              "#repeat command, too many repetitions.\n\nA repeat section jumped "
              "back more than " +
                  std::to_string(MaxRepeatJumps) + " times.");
}

// A loop that never breaks over a long body would fill memory long before its millionth jump:
// it is given up once its output has grown past the bound.
TEST_F(TemplateStageTest, EndlessRepeatStopsAtTheTextBound) {
    const std::string body(1000, 'x');
    TextBuffer input = TextBuffer::fromText("#repeat<>" + body + "#endrepeat<>never");
    TextBuffer output(StandardCapacity);
    output.putText("head");
    EXPECT_EQ(expandTemplate(env, input, output, nullptr, 100000), ExpansionEnd::GivenUpAtBound);
    // After 100 bodies the growth is not yet past the bound; after 101 the jump is refused.
    EXPECT_EQ(output.text(), "head" + std::string(101000, 'x'));
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(ui.errors()[0],
              "#repeat command, too many repetitions.\n\nThe expanded text grew beyond 1 MiB.");
}

// Found by the route reader's fuzz target: a loop whose break condition never comes true (its
// counter update was damaged) ran a million times and took seconds; an endless outer loop around
// an inner loop that does end must stop as well, since the inner loop's repetitions count for it.
TEST_F(TemplateStageTest, RunawayLoopsStopWhateverTheirBody) {
    const char* cases[] = {
        "#setvalue<pos,25>#repeat<>#value<pos>,.FreeObj 0;0;1;0;0,"
        "#setvalue<pos,#add<#M-)value<pos>,50>>"
        "#if<#greater<#value<pos>,300>>#breakrepeat<>#endif<>#endrepeat<>after",
        "#repeat<>#setvalue<i,0>#repeat<>i#setvalue<i,#add<#value<i>,1>>"
        "#if<#equal<#value<i>,3>>#breakrepeat<>#endif<>#endrepeat<>o#endrepeat<>after",
    };
    for (const char* text : cases) {
        ui.messages.clear();
        const std::string out = expand(text);
        EXPECT_EQ(out.find("after"), std::string::npos) << text;
        EXPECT_LT(out.size(), static_cast<std::size_t>(MaxRepeatedCharacters)) << text;
        EXPECT_LT(out.size(), static_cast<std::size_t>(MaxRepeatJumps) * 100) << text;
        ASSERT_EQ(ui.errors().size(), 1u) << text;
        EXPECT_EQ(ui.errors().back().rfind("#repeat command, too many repetitions.\n\n", 0), 0u)
            << text;
    }
}

// The budget belongs to one outermost section: long loops one after the other each get all of
// it, and a loop that ends within it is never cut.
TEST_F(TemplateStageTest, LongLoopsThatEndAreNotCut) {
    const std::string loop =
        "#setvalue<n,0>#repeat<>#setvalue<n,#add<#value<n>,1>>"
        "#if<#equal<#value<n>,6000>>#breakrepeat<>#endif<>#endrepeat<>#value<n>;";
    const std::string out = expand(loop + loop + loop);
    EXPECT_EQ(out, "6000;6000;6000;");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TemplateStageTest, SeededRandomCommandsExpandToTheDrawnText) {
    const char* text =
        "#definerndset<colour,red,green,blue,endlisting>"
        "#setvalue<d,#rnd<1,6>>"
        "D=#value<d> S=#rnd25<100,0> C=#chance<30> R=#rndset<colour>/#rndset<colour>";
    const char* colours[] = {"red", "green", "blue"};
    for (std::uint32_t seed : {3u, 99u, 2024u}) {
        resetNamedTables(env.tables);
        env.random.seed(seed);
        ReferenceGenerator reference{seed};
        const int d = 1 + reference.next() % 6;
        const int s = reference.next() % 101 / 25 * 25;
        const char* chance = 30 >= reference.next() % 100 + 1 ? "1" : "0";
        const char* first = colours[reference.next() % 3];
        const char* second = colours[reference.next() % 3];
        EXPECT_EQ(expand(text), "D=" + std::to_string(d) + " S=" + std::to_string(s) +
                                    " C=" + chance + " R=" + first + "/" + second)
            << seed;
        EXPECT_EQ(env.random.state(), reference.state);
    }
}

// A computed command reads its list as written and computes it with a closing ">": what its
// arguments leave over is copied, with that ">" whichever bracket closed the list, and a list cut
// by the size limit is closed by a ">" of its own.
TEST_F(TemplateStageTest, ComputedCommandsComputeTheirListWithAClosingAngleBracket) {
    const std::string longList = "x," + std::string(1034, 'a') + "<b>";
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"#value<x>.", "5."},
        {"#value<x,b>.", "5b>."},
        {"#value<x,b}.", "5b>."},
        {"#value<x,a\nb}.", "5a\nb>."},
        {"#value<" + longList + "Q>.", "5" + std::string(1034, 'a') + "<b>>Q>."},
    };
    for (const auto& c : cases) {
        resetNamedTables(env.tables);
        EXPECT_EQ(expand("#setvalue<x,5>" + c.text), c.expected) << c.text.size();
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TemplateStageTest, ChoiceSelectsABranch) {
    ui.answers = {false};
    EXPECT_EQ(expand("#if<#choice<Left?>>L#else<>R#endif<>"), "R");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "Choice");
}

// Storage given to the stage takes the expansion when it has the room (the text is then in that
// very memory) and is let go either way; the expansion is the same. Afterwards storage holds the
// storage of the text the stage read, whatever was given.
TEST_F(TemplateStageTest, TheExpansionGoesIntoGivenStorageThatHasTheRoom) {
    std::string route;
    while (route.size() < 3000000) route += "#if<1>100,.Rail 1;2#endif<>\r\n";
    const std::string expected = expand(route);
    for (const std::size_t room : {std::size_t{0}, std::size_t{100}, 2 * route.size()}) {
        std::string storage(room, 'x');
        const char* const memory = storage.data();
        TextBuffer text = TextBuffer::fromText(route);
        const char* const routeMemory = text.text().data();
        runTemplateStage(env, text, nullptr, &storage);
        EXPECT_EQ(text.text(), expected) << room;
        EXPECT_EQ(text.text().data() == memory, room > route.size()) << room;
        EXPECT_EQ(storage, route) << room;
        EXPECT_EQ(storage.data(), routeMemory) << room;
    }
}

TEST_F(TemplateStageTest, SnippetsSeeTheDefinitionsOfTheRouteTemplate) {
    env.tables.valueTable[0] = {"stale", 1.0f};
    TextBuffer route = TextBuffer::fromText("#setvalue<speed,80>#value<stale>route");
    RecordingProgressSink progress;
    runTemplateStage(env, route, &progress);
    EXPECT_EQ(route.text(), "route");  // the tables were cleared first
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(ui.errors()[0], error("#value command, value not found.", "stale"));
    EXPECT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), 100);

    TextBuffer snippet(4094);
    snippet.putText("signal #value<speed>");
    TextBuffer output(StandardCapacity);
    output.putText("before ");
    expandTemplate(env, snippet, output, nullptr);
    EXPECT_EQ(output.text(), "before signal 80");
}

}  // namespace
}  // namespace zendrik::testing
