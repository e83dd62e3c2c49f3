#include "randomizer/route_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "randomizer/output_templates.h"

namespace zendrik {
namespace {

struct Command {
    int code;
    std::vector<std::string> values;  // first value first
};

std::string written(const std::vector<Command>& commands, int* leftOver = nullptr) {
    TextBuffer output(256);
    TokenStack values;
    for (const Command& command : commands) {
        values.clear();
        for (auto it = command.values.rbegin(); it != command.values.rend(); ++it)
            values.pushText(*it);
        writeRouteCommand(output, command.code, values);
        if (leftOver != nullptr) *leftOver = values.count();
    }
    return std::string(output.text());
}

struct WriterCase {
    const char* name;
    std::vector<Command> commands;
    std::string expected;
};

TEST(RouteWriter, WritesTemplatesWithTheirValues) {
    const std::vector<WriterCase> cases = {
        {"section after a position has no empty line",
         {{0, {"1000"}}, {6, {}}},
         "\r\n1000,\r\nwith track\r\n"},
        {"section at the very start", {{1, {}}}, "\r\nwith route\r\n"},
        {"command after a section continues without a blank line",
         {{3, {}}, {49, {"1", "a.x"}}},
         "\r\nwith structure\r\n.freeobj(1) a.x,"},
        {"pole with one name", {{25, {"3", "0", "p.x"}}}, "\r\n.pole(3;0) p.x,"},
        {"pole with two names", {{25, {"3", "0", "p.x", "q.x"}}}, "\r\n.pole(3;0) p.x;q.x,"},
        {"position without a value", {{0, {}}}, "\r\n,"},
        {"run interval has no comma", {{18, {"300"}}}, "\r\nroute.runinterval 300"},
        {"run interval with two values", {{18, {"300", "420"}}}, "\r\nroute.runinterval 300;420"},
        {"commands at one position share its line",
         {{0, {"1000"}}, {53, {"1", "3.5", "0", "2"}}, {62, {"4", "", "0", "-1"}}},
         "\r\n1000,.rail 1;3.5;0;2,.signal 4;;0;-1,"},
        {"missing values are empty", {{17, {}}, {61, {}}}, "\r\n.signal() ,.fog ,"},
        {"no section writes only its line break", {{0, {"5"}}, {-1, {}}, {-1, {}}}, "\r\n5,\r\n"},
        {"annotation writes only its line break", {{-2, {"0", "850"}}}, "\r\n"},
        {"substitutions",
         {{88, {"13"}}, {89, {"1", "9"}}, {90, {"2", "a", "b"}}, {91, {"2"}}},
         "$chr(13)$rnd(1;9)\r\n$sub(2)=a;b\r\n$sub(2)"},
        {"developer id", {{19, {"52807346"}}}, "\r\nroute.developerid 52807346"},
        {"background in the texture section",
         {{50, {"0", "sky.bmp"}}},
         "\r\ntexture.background(0) sky.bmp,"},
        {"forms with a fixed first value",
         {{31, {"a.x"}}, {42, {"r.x"}}},
         "\r\n.formcl(0) a.x,\r\n.roofr(1) r.x,"},
        {"codes without a template", {{92, {"x"}}, {-7, {"y"}}}, "\r\n"},
    };
    for (const WriterCase& c : cases) EXPECT_EQ(written(c.commands), c.expected) << c.name;
}

TEST(RouteWriter, ValuesASectionHasNoPlaceForStayOnTheStack) {
    int leftOver = -1;
    EXPECT_EQ(written({{6, {"a", "b"}}}, &leftOver), "\r\nwith track\r\n");
    EXPECT_EQ(leftOver, 2);
    written({{25, {"3", "0", "p.x", "q.x"}}}, &leftOver);
    EXPECT_EQ(leftOver, 0);
}

TEST(RouteWriter, ReturnsTheTemplateLength) {
    TextBuffer output(64);
    TokenStack values;
    EXPECT_EQ(writeRouteCommand(output, 0, values), 2);
    EXPECT_EQ(writeRouteCommand(output, 6, values), 14);
    EXPECT_EQ(writeRouteCommand(output, -1, values), 0);
}

TEST(OutputTemplates, EveryTemplateFitsItsCell) {
    for (std::size_t code = 0; code < OutputTemplates.size(); ++code) {
        EXPECT_FALSE(OutputTemplates[code].empty()) << code;
        EXPECT_LE(OutputTemplates[code].size(), OutputTemplateMaxLength) << code;
    }
    EXPECT_EQ(outputTemplate(53), ".rail +,");
    EXPECT_EQ(outputTemplate(-1), "");
    EXPECT_EQ(outputTemplate(92), "");
}

}  // namespace
}  // namespace zendrik
