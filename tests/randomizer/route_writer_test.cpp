#include "randomizer/route_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <random>

#include "listing/command_listing.h"
#include "randomizer/listing_builder.h"
#include "randomizer/output_templates.h"

namespace zendrik {
namespace {

using testing::randomListingLine;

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

struct TemplateRow {
    int code;
    const char* text;  // a line break is CR LF
    int places;
    bool startsLine;
};

// The table of output templates, entry by entry.
const std::vector<TemplateRow> TemplateTable = {
    {0, "+,", 1, true},
    {1, "\r\nwith route\r\n", 0, true},
    {2, "\r\nwith train\r\n", 0, true},
    {3, "\r\nwith structure\r\n", 0, true},
    {4, "\r\nwith texture\r\n", 0, true},
    {5, "\r\nwith cycle\r\n", 0, true},
    {6, "\r\nwith track\r\n", 0, true},
    {7, "\r\nwith route\r\n", 0, true},
    {8, "\r\nwith train\r\n", 0, true},
    {9, "\r\nwith structure\r\n", 0, true},
    {10, "\r\nwith texture\r\n", 0, true},
    {11, "\r\nwith cycle\r\n", 0, true},
    {12, "\r\nwith track\r\n", 0, true},
    {13, ".comment +,", 1, true},
    {14, ".timetable +,", 1, true},
    {15, ".change +,", 1, true},
    {16, "route.gauge +,", 1, true},
    {17, ".signal(+) +,", 2, true},
    {18, "route.runinterval +", 1, true},
    {19, "route.developerid +", 1, true},
    {20, ".folder +,", 1, true},
    {21, ".run(+) +,", 2, true},
    {22, ".run(+) +,", 2, true},
    {23, ".flange(+) +,", 2, true},
    {24, ".rail(+) +,", 2, true},
    {25, ".pole(+;+) +,", 3, true},
    {26, ".ground(+) +,", 2, true},
    {27, ".formcl(+) +,", 2, true},
    {28, ".formcr(+) +,", 2, true},
    {29, ".forml(+) +,", 2, true},
    {30, ".formr(+) +,", 2, true},
    {31, ".formcl(0) +,", 1, true},
    {32, ".formcr(0) +,", 1, true},
    {33, ".forml(0) +,", 1, true},
    {34, ".formr(0) +,", 1, true},
    {35, ".roofcr(+) +,", 2, true},
    {36, ".roofcl(+) +,", 2, true},
    {37, ".roofl(+) +,", 2, true},
    {38, ".roofr(+) +,", 2, true},
    {39, ".roofcr(1) +,", 1, true},
    {40, ".roofcl(1) +,", 1, true},
    {41, ".roofl(1) +,", 1, true},
    {42, ".roofr(1) +,", 1, true},
    {43, ".dikel(+) +,", 2, true},
    {44, ".diker(+) +,", 2, true},
    {45, ".walll(+) +,", 2, true},
    {46, ".wallr(+) +,", 2, true},
    {47, ".crackl(+) +,", 2, true},
    {48, ".crackr(+) +,", 2, true},
    {49, ".freeobj(+) +,", 2, true},
    {50, "texture.background(+) +,", 2, true},
    {51, ".ground(+) +,", 2, true},
    {52, ".railstart +,", 1, false},
    {53, ".rail +,", 1, false},
    {54, ".railend +,", 1, false},
    {55, ".railtype +,", 1, false},
    {56, ".accuracy +,", 1, false},
    {57, ".curve +,", 1, false},
    {58, ".pitch +,", 1, false},
    {59, ".turn +,", 1, false},
    {60, ".adhesion +,", 1, false},
    {61, ".fog +,", 1, false},
    {62, ".signal +,", 1, false},
    {63, ".sig +,", 1, false},
    {64, ".relay +,", 1, false},
    {65, ".pattern +,", 1, false},
    {66, ".limit +,", 1, false},
    {67, ".stop +,", 1, false},
    {68, ".sta +,", 1, false},
    {69, ".station +,", 1, false},
    {70, ".form +,", 1, false},
    {71, ".pole +,", 1, false},
    {72, ".poleend +,", 1, false},
    {73, ".wall +,", 1, false},
    {74, ".wallend +,", 1, false},
    {75, ".dike +,", 1, false},
    {76, ".dikeend +,", 1, false},
    {77, ".marker +,", 1, false},
    {78, ".height +,", 1, false},
    {79, ".ground +,", 1, false},
    {80, ".crack +,", 1, false},
    {81, ".freeobj +,", 1, false},
    {82, ".back +,", 1, false},
    {83, ".announce +,", 1, false},
    {84, ".doppler +,", 1, false},
    {85, ".pretrain +,", 1, false},
    {86, ".transponder +,", 1, false},
    {87, ".tr +,", 1, false},
    {88, "$chr(+)", 1, false},
    {89, "$rnd(+;+)", 2, false},
    {90, "\r\n$sub(+)=+\r\n", 2, false},
    {91, "$sub(+)", 1, false},
};

TEST(OutputTemplates, EveryTemplateByteForByte) {
    ASSERT_EQ(TemplateTable.size(), OutputTemplates.size());
    for (const TemplateRow& row : TemplateTable) {
        const std::string_view text = OutputTemplates[static_cast<std::size_t>(row.code)];
        EXPECT_EQ(text, row.text) << row.code;
        EXPECT_EQ(std::count(text.begin(), text.end(), '+'), row.places) << row.code;
    }
}

// Each template written with no values after a character of the current line: the codes that
// start a line put a line break first, which merges with a section's own leading line break.
TEST(OutputTemplates, CodesUpTo51StartANewLine) {
    for (const TemplateRow& row : TemplateTable) {
        TextBuffer output(64);
        output.putChar('x');
        TokenStack values;
        writeRouteCommand(output, row.code, values);
        std::string body = row.text;
        std::erase(body, '+');
        if (row.startsLine && body.starts_with("\r\n")) body.erase(0, 2);
        EXPECT_EQ(output.text(), std::string(row.startsLine ? "x\r\n" : "x") + body) << row.code;
    }
}

// A listing line written as read is the text of its loaded fields written from the stack, for
// every code, whole and damaged lines, values with line ends and tabs, and after a line end.
TEST(RouteWriter, WritesAListingLineAsItsLoadedFields) {
    const std::vector<std::string> values = {"",
                                             "0",
                                             "25",
                                             "-3.8",
                                             "a;b",
                                             "x\r\ny",
                                             "\t",
                                             "\n",
                                             "\r",
                                             "walls\\w.x",
                                             std::string(300, 'q')};
    const std::string alphabet = std::string("\r\n\t\x1F\x1E !\"#0123abc;") + '\0';
    std::mt19937 random(5);
    for (int round = 0; round < 6000; ++round) {
        const int code = static_cast<int>(random() % (CommandCodeCount + 3)) - 2;
        const std::string line =
            randomListingLine(random, code, round % 3 != 0, values, 6, alphabet, 30);
        const std::string before = round % 2 == 0 ? "x" : "x\r\n";
        // Little room in half the rounds, so that writing has to grow the text; room at hand
        // in the others, the usual case.
        RouteText direct(round % 4 < 2 ? static_cast<int>(before.size()) : 4096);
        direct.putText(before);
        RouteText loaded;
        loaded.putText(before);
        FieldStack fields;
        fields.loadFields(line);
        const int length = writeRouteCommand(loaded, code, fields);
        EXPECT_EQ(writeListingCommand(direct, code, line), length);
        ASSERT_EQ(direct.text(), loaded.text()) << code << " " << line;
    }
}

// A position written from its number is the text of the position line holding only that number
// written as read, after a line end and after other text, and with the text growing.
TEST(RouteWriter, WritesAPositionNumberAsTheLineOfThatOneField) {
    for (const char* number : {"0", "25", "-7", "12345678", "2147483647", "-2147483648"}) {
        TextBuffer field(64);
        writeListingField(field, number);
        const std::string line =
            listingCodeByte(TrackPositionCode) + std::string(field.text()) + "\r\n";
        for (const char* before : {"x", "x\r\n"}) {
            RouteText fromLine(1);
            fromLine.putText(before);
            RouteText fromNumber(1);
            fromNumber.putText(before);
            writePositionNumber(fromNumber, number);
            writeListingCommand(fromLine, TrackPositionCode, line);
            EXPECT_EQ(fromNumber.text(), fromLine.text()) << number;
        }
    }
}

// A command of integers is the text of the same command written from a list of those values,
// for every code (with none, one or several places, literals with line ends, codes that start a
// line and codes without a template), with one value and several, after a line end and after
// other text.
TEST(RouteWriter, WritesACommandOfIntegersAsTheListOfThem) {
    for (int code = -2; code < CommandCodeCount + 1; ++code) {
        for (const int value : {0, 7, -7, 25, 123456, INT_MIN, INT_MAX}) {
            for (const char* before : {"x", "x\r\n"}) {
                RouteText fromList(1);
                fromList.putText(before);
                RouteText fromInts(1);
                fromInts.putText(before);
                EXPECT_EQ(writeIntCommand(fromInts, code, {value}),
                          writeRouteCommand(fromList, code, {value}));
                EXPECT_EQ(writeIntCommand(fromInts, code, {3, value, -1, INT_MAX, 0}),
                          writeRouteCommand(fromList, code, {3, value, -1, INT_MAX, 0}));
                EXPECT_EQ(fromInts.text(), fromList.text()) << code << " " << value;
            }
        }
    }
}

// A command of one float is the text of the same command written from a list of it, for every
// code and for floats of every form writeFixedSix knows (zero, negative zero, whole, rounded,
// tiny, huge, infinite and not a number).
TEST(RouteWriter, WritesACommandOfAFloatAsTheListOfIt) {
    const float values[] = {0.0f,
                            -0.0f,
                            3.0f,
                            -0.0004f,
                            0.1234565f,
                            1e-30f,
                            -3.4e38f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (int code = -2; code < CommandCodeCount + 1; ++code) {
        for (const float value : values) {
            for (const char* before : {"x", "x\r\n"}) {
                RouteText fromList(1);
                fromList.putText(before);
                RouteText fromFloat(1);
                fromFloat.putText(before);
                EXPECT_EQ(writeFloatCommand(fromFloat, code, value),
                          writeRouteCommand(fromList, code, {value}));
                EXPECT_EQ(fromFloat.text(), fromList.text()) << code << " " << value;
            }
        }
    }
}

// A rail command of values and the fields of a listing line after the first few is the text of
// the stack holding those values pushed on the line's fields not popped, for the three rail
// codes, whole and damaged lines, fields with line ends and tabs, and after a line end.
TEST(RouteWriter, WritesARailCommandAsItsValuesOnTheLinesFieldsLeft) {
    const std::vector<std::string> values = {"",       "0",  "-3.8", "a;b",
                                             "x\r\ny", "\t", "\r",   std::string(300, 'q')};
    const std::string alphabet = std::string("\r\n\t\x1F\x1E !0123abc;") + '\0';
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const int code = RailStartCode + static_cast<int>(random() % 3);
        const std::string line =
            randomListingLine(random, code, round % 3 != 0, values, 8, alphabet, 30);
        const int popped = static_cast<int>(random() % 5);
        const int rail = static_cast<int>(random() % 20) - 2;
        const float x = static_cast<float>(static_cast<int>(random() % 100) - 50) / 8.0f;
        const float y = -0.0f;
        const int type = static_cast<int>(random() % 10);
        ListingFields rest(line);
        std::string_view field;
        for (int n = 0; n < popped; ++n) (void)rest.next(field);
        FieldStack stack;
        stack.loadFields(line);
        for (int n = 0; n < popped; ++n) (void)stack.popView();
        const std::string before = round % 2 == 0 ? "x" : "x\r\n";
        RouteText fromStack(1);
        fromStack.putText(before);
        RouteText direct(1);
        direct.putText(before);
        if (round % 4 == 0) {
            stack.pushDecimal(rail);
            EXPECT_EQ(writeRailCommand(direct, code, rail, rest),
                      writeRouteCommand(fromStack, code, stack));
        } else {
            stack.pushDecimal(type);
            stack.pushFloat(y);
            stack.pushFloat(x);
            stack.pushDecimal(rail);
            EXPECT_EQ(writeRailCommand(direct, code, rail, x, y, type, rest),
                      writeRouteCommand(fromStack, code, stack));
        }
        ASSERT_EQ(direct.text(), fromStack.text()) << code << " " << round;
    }
    RouteText alone(1);
    writeRailCommand(alone, RailEndCode, 2, 0.5f, -1.0f);
    EXPECT_EQ(alone.text(), ".railend 2;0.500000;-1.000000,");
}

// A command of pushed numbers and texts (some with line ends and tabs, which only texts can
// hold) written from the field stack, and from a list of the same values, is the text the token
// stack's writer writes for their printed texts, after a line end and after other text.
TEST(RouteWriter, WritesPushedNumbersAndTextsAsTheirPrintedTexts) {
    const std::vector<std::string> texts = {"", "a.x", "x\r\ny", "\t", "\r\n", "b;c"};
    const std::vector<float> floats = {0.0f, -0.0f, 3.8f, -1e-7f, 123456.78f, 1e20f};
    std::mt19937 random(9);
    for (int round = 0; round < 4000; ++round) {
        const int code = static_cast<int>(random() % (CommandCodeCount + 2)) - 1;
        const std::string before = round % 2 == 0 ? "x" : "x\r\n";
        FieldStack fields;
        TokenStack tokens;
        std::vector<RouteValue> listed;
        std::vector<std::string> listedTexts;  // the texts the listed values view
        listedTexts.reserve(8);
        for (int n = static_cast<int>(random() % 6); n > 0; --n) {
            switch (random() % 3) {
                case 0: {
                    const float value = floats[random() % floats.size()];
                    fields.pushFloat(value);
                    tokens.pushFloat(value);
                    listed.emplace_back(value);
                    break;
                }
                case 1: {
                    const int value = static_cast<int>(random() % 2000) - 1000;
                    fields.pushDecimal(value);
                    tokens.pushInt(value);
                    listed.emplace_back(value);
                    break;
                }
                default: {
                    const std::string& text =
                        listedTexts.emplace_back(texts[random() % texts.size()]);
                    fields.pushText(text);
                    tokens.pushText(text);
                    listed.emplace_back(std::string_view(text));
                    break;
                }
            }
        }
        // The stacks pop the last pushed value first; the list goes first value first.
        std::reverse(listed.begin(), listed.end());
        TextBuffer plain(64);
        plain.putText(before);
        const int length = writeRouteCommand(plain, code, tokens);
        RouteText fromStack(1);
        fromStack.putText(before);
        EXPECT_EQ(writeRouteCommand(fromStack, code, fields), length);
        ASSERT_EQ(fromStack.text(), plain.text()) << code << " " << round;
        RouteText fromList(1);
        fromList.putText(before);
        switch (listed.size()) {
            case 0:
                writeRouteCommand(fromList, code, {});
                break;
            case 1:
                writeRouteCommand(fromList, code, {listed[0]});
                break;
            case 2:
                writeRouteCommand(fromList, code, {listed[0], listed[1]});
                break;
            case 3:
                writeRouteCommand(fromList, code, {listed[0], listed[1], listed[2]});
                break;
            case 4:
                writeRouteCommand(fromList, code, {listed[0], listed[1], listed[2], listed[3]});
                break;
            default:
                writeRouteCommand(fromList, code,
                                  {listed[0], listed[1], listed[2], listed[3], listed[4]});
                break;
        }
        ASSERT_EQ(fromList.text(), plain.text()) << code << " " << round;
    }
}

}  // namespace
}  // namespace zendrik
