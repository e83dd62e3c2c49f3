#include "randomizer/custom_signal_template.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/random_generator.h"
#include "foundation/text_buffer.h"
#include "model/named_tables.h"
#include "platform/recording_user_interface.h"
#include "preprocessor/template_environment.h"
#include "preprocessor/template_stage.h"
#include "randomizer/route_text.h"

namespace zendrik {
namespace {

// '~' stands for the placeholder escape.
std::string snippet(std::string text) {
    for (char& c : text)
        if (c == '~') c = TemplateEscape;
    return text;
}

// One side of a comparison: a template environment of its own, on the same seed and with the
// same definitions as the other side.
struct Side {
    explicit Side(std::string_view train) {
        random.seed(77);
        templates.selectedTrain = train;
        TextBuffer definitions = TextBuffer::fromText("#setvalue<v,2.5>#setword<w,a;b>");
        TextBuffer unused(64);
        expandTemplate(templates, definitions, unused, nullptr);
    }
    RecordingUserInterface ui;
    NamedTables tables;
    RandomGenerator random;
    TemplateEnvironment templates{tables, random, ui, {}, {}};
};

// The cut template writes every signal as filling and expanding the whole template does, with the
// same draws and messages, whatever the route ends with before it.
TEST(CustomSignalTemplate, WritesWhatTheExpansionOfTheFilledTemplateWrites) {
    const std::vector<std::string> patterns = {
        snippet("~s~a~p~n~p~x~p~y~p#rnd<1,2>~e"),
        snippet("~r~x~p~y~e"),
        snippet("~s~a~p~n~p~x~p~y~p~t~e"),
        "",
        snippet("~s~a;#add<#rnd<1,9>,2>;#value<v>;#word<w>;#rnd25<0,100>;#chance<50>~e"),
        snippet("~s~a#nothing #rnd<3,4>#~e"),
        snippet("~s#RND{1,3}~e#selectedtrain<>~e"),
        snippet("~s~a#rnd<1,2"),
        snippet("~s~a~"),
        snippet("~q~s~#~a~e"),
        // Forms written whole for every signal: a value after a command, a command that is not
        // computed where it stands, line ends and tabs, a byte 0xFF, a missing value.
        snippet("#rnd<1,5>~a~e"),
        snippet("~s~a#if<1>x#else<>y#endif<>~e"),
        snippet("\r\n~s~a,\r\n\r\n\t#rnd<1,2>\r\n"),
        snippet("~s~a\xFF#rnd<1,2>"),
        snippet("~s~a#value<missing>~e#rnd<1,2>"),
    };
    const std::vector<CustomSignalValues> values = {
        {3, "S1", 1.5f, -1.0f, 2, false},
        {0, {}, -0.25f, 0.0f, 0, true},
        {-7, "A#rnd<1,2>", 1e9f, 3.0f, 1, false},
        {4, "T\tab", 0.0f, 0.0f, 1, false},
        {4, "\r\n", 0.0f, 0.0f, 1, false},
        {4, "\xFFZ", 0.0f, 0.0f, 1, false},
        {4, std::string_view("N\0b", 3), 0.0f, 0.0f, 1, false},
    };
    const std::vector<std::string> routeEnds = {"", "abc", "x\r\n"};
    // A train name that the line-end rule cuts into.
    const std::string train = "\r\n\tTrain";
    for (const std::string& pattern : patterns) {
        for (const std::string& routeEnd : routeEnds) {
            Side whole(train);
            Side cut(train);
            RouteText expanded(16);
            RouteText written(16);
            expanded.putText(routeEnd);
            written.putText(routeEnd);
            CustomSignalTemplate prepared;
            for (const CustomSignalValues& v : values) {
                expandCustomSignal(pattern, whole.templates, expanded, v);
                prepared.write(pattern, cut.templates, written, v);
                ASSERT_EQ(written.text(), expanded.text()) << pattern << " / " << v.label;
            }
            EXPECT_EQ(cut.random.state(), whole.random.state()) << pattern;
            EXPECT_EQ(cut.ui.errors(), whole.ui.errors()) << pattern;
        }
    }
}

TEST(CustomSignalTemplate, CutAgainWhenTheTemplateChanges) {
    Side side("T");
    RouteText output(16);
    CustomSignalTemplate prepared;
    const CustomSignalValues values{3, "S1", 1.5f, -1.0f, 2, false};
    prepared.write(snippet("~s~a~p~n~e"), side.templates, output, values);
    prepared.write(snippet("~r~x~e"), side.templates, output, values);
    EXPECT_EQ(output.text(), ".sig 3;S1,.relay 1.500000,");
}

}  // namespace
}  // namespace zendrik
