// The matcher's keyword tree and its free-text runs against the plain way of trying every entry
// one element step per character: keywords that are prefixes of one another, keywords cut off
// by the end of the text, free texts that count separators, close on "@" or run to the end.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "foundation/text_buffer.h"
#include "matcher/pattern_matcher.h"
#include "model/command_codes.h"

namespace zendrik {
namespace {

DialectTable tableOf(bool csv) {
    return csv ? DialectTable::Csv : DialectTable::Rw;
}

struct DispatchCase {
    std::string text;
    bool csv;
    int code;  // the result from the text's first character (its position 0)
};

void expectSameAsTryingEveryEntry(const std::string& text) {
    TextBuffer a = TextBuffer::fromText(text);
    TextBuffer b = TextBuffer::fromText(text);
    std::string expectedArguments;
    std::string arguments;
    for (int at = -1; at <= static_cast<int>(text.size()); ++at) {
        for (const auto& [csv, first, last] :
             {std::tuple{true, 0, 12}, std::tuple{true, 13, 91}, std::tuple{false, 0, 91},
              std::tuple{false, 52, 70}}) {
            a.setPosition(at, SeekOrigin::Start);
            b.setPosition(at, SeekOrigin::Start);
            a.readChar();
            b.readChar();
            const int expected =
                matchCommandTryingEveryEntry(a, tableOf(csv), expectedArguments, first, last);
            const int code = matchCommand(b, tableOf(csv), arguments, first, last);
            ASSERT_EQ(code, expected) << "at " << at << " in " << first << ".." << last;
            ASSERT_EQ(b.getPosition(), a.getPosition()) << "at " << at;
            if (code != NoMatch) {
                ASSERT_EQ(arguments, expectedArguments) << "at " << at;
            }
        }
    }
}

TEST(MatcherDispatch, KeywordsAndFreeTextsGiveWhatEveryEntryGives) {
    const std::string longName(40000, 'n');
    const DispatchCase cases[] = {
        // Keywords sharing their beginning: the first entry that completes wins.
        {".RailStart 1;2,", true, RailStartCode},
        {".RAILEND 1,", true, RailEndCode},
        {".Railtype 1;2,", true, RailTypeCode},
        {".Rail(1) x.b3d,", true, RailDefinitionCode},
        {".Rail 1;2;3,", true, RailCode},
        {".Sig 4;1,", true, SigCode},
        {".Signal(2) 60,", true, SignalDefinitionCode},
        {".SIGNAL 4;-1; comment", true, SignalCode},
        {".Sta A;10.30,", true, StaCode},
        {".Station A,", true, StationCode},
        {".FormCL 1,", true, FormCLCode},
        {".FormCL(1) x,", true, FormCLDefinitionCode},
        // Blanks, even line ends, between the point and the keyword.
        {".  Rail 1,", true, RailCode},
        {". \n Rail 1,", true, RailCode},
        // The text ends inside or right after a keyword.
        {".Rai", true, NoMatch},
        {".Rail", true, NoMatch},
        {"RailSta", false, NoMatch},
        {"Railstart(1;2)", false, RailStartCode},
        {"rAiL(1;2;3)", false, RailCode},
        // Free texts: counted separators, "@" closing a bracket, the end of the text.
        {"Station(Foo (C) x;1;2)", false, StationCode},
        {"Station(A(b)c;1)", false, NoMatch},
        {"Rail(1;2@Curve(3)", false, RailCode},
        {"Rail(1;2", false, NoMatch},
        {".Pole(0;1) 2,", true, PoleDefinitionCode},
        {".Pole(0) 2 @ x\r\n", true, PoleDefinitionCode},
        {".Comment a\xFF"
         "b,",
         true, CommentCode},
        {".Folder A;B,C\r\n", true, FolderCode},
        // Separators counted beyond the argument limit still count.
        {"Station(" + longName + ";1;" + longName + ")", false, StationCode},
        {".Rail " + longName + ";" + longName + ",", true, RailCode},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text.substr(0, 60) << '"');
        if (c.text.size() < 1000) expectSameAsTryingEveryEntry(c.text);
        TextBuffer a = TextBuffer::fromText(c.text);
        TextBuffer b = TextBuffer::fromText(c.text);
        a.readChar();
        b.readChar();
        std::string expectedArguments;
        std::string arguments;
        const int first = c.csv ? FirstRouteCommandCode : TrackPositionCode;
        EXPECT_EQ(matchCommandTryingEveryEntry(a, tableOf(c.csv), expectedArguments, first,
                                               LastCommandCode),
                  c.code);
        EXPECT_EQ(matchCommand(b, tableOf(c.csv), arguments, first, LastCommandCode), c.code);
        EXPECT_EQ(b.getPosition(), a.getPosition());
        if (c.code != NoMatch) {
            EXPECT_EQ(arguments, expectedArguments);
        }
    }
}

}  // namespace
}  // namespace zendrik
