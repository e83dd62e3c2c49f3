// The matcher's keyword tree and its compiled entries against the plain way of trying every
// entry one element step per character: keywords that are prefixes of one another, keywords cut
// off by the end of the text, free texts that count separators, close on "@" or run to the end,
// numbers, blank runs, letter case, the argument limit, texts that end anywhere.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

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

struct ComparedRange {
    bool csv;
    int first;
    int last;
    RangeMatcher matcher{tableOf(csv), first, last};
};

// The ranges the route walk and the include stage match, and some others.
const std::vector<ComparedRange>& comparedRanges() {
    static const std::vector<ComparedRange> ranges = [] {
        std::vector<ComparedRange> list;
        for (const auto& [csv, first, last] :
             {std::tuple{true, 0, 12}, std::tuple{true, 13, 91}, std::tuple{false, 0, 91},
              std::tuple{false, 52, 70}, std::tuple{false, 1, 6}, std::tuple{false, 89, 91}})
            list.push_back(ComparedRange{csv, first, last});
        return list;
    }();
    return ranges;
}

// Compares matchCommand and RangeMatcher (through the buffer and over the bytes, as the route
// walk calls it) with the plain way from the given start positions (-1: the NUL before the
// text), or from every one when none are given. Counts into decidedByNumberRuns (when given)
// the comparisons that RangeMatcher::matchByNumberRun decided.
void expectSameAsTryingEveryEntry(const std::string& text, std::vector<int> starts = {},
                                  int* decidedByNumberRuns = nullptr) {
    TextBuffer a = TextBuffer::fromText(text);
    TextBuffer b = TextBuffer::fromText(text);
    TextBuffer c = TextBuffer::fromText(text);
    std::string expectedArguments;
    std::string arguments;
    MatchedArguments rangeArguments;
    MatchedArguments bytesArguments;
    MatchedArguments knownArguments;
    MatchedArguments runArguments;
    const auto* bytes = reinterpret_cast<const unsigned char*>(a.data());
    if (starts.empty())
        for (int at = -1; at <= static_cast<int>(text.size()); ++at) starts.push_back(at);
    for (const int at : starts) {
        for (const ComparedRange& range : comparedRanges()) {
            for (TextBuffer* buffer : {&a, &b, &c}) {
                buffer->setPosition(at, SeekOrigin::Start);
                buffer->readChar();
            }
            // Where the others start: the character just read (at the end, the last one again).
            const int start = a.getPosition() - 1;
            const DialectTable table = tableOf(range.csv);
            const int expected =
                matchCommandTryingEveryEntry(a, table, expectedArguments, range.first, range.last);
            const int code = matchCommand(b, table, arguments, range.first, range.last);
            const int rangeCode = range.matcher.match(c, rangeArguments);
            const RangeMatch bytesMatch =
                range.matcher.matchAt(bytes, a.getLength(), start, bytesArguments);
            const int bytesCode = bytesMatch.code;
            const int resume = bytesMatch.resume;
            // As the route walk calls it once a filter has found where the number run ends.
            const RangeMatch knownMatch =
                range.matcher.matchAt(bytes, a.getLength(), start, knownArguments,
                                      RangeMatcher::numberRunEnd(bytes, start + 1));
            const int knownCode = knownMatch.code;
            const int knownResume = knownMatch.resume;
            ASSERT_EQ(code, expected) << "at " << at << " in " << range.first << ".." << range.last;
            ASSERT_EQ(rangeCode, expected)
                << "at " << at << " in " << range.first << ".." << range.last;
            ASSERT_EQ(bytesCode, expected)
                << "at " << at << " in " << range.first << ".." << range.last;
            ASSERT_EQ(knownCode, expected)
                << "at " << at << " in " << range.first << ".." << range.last;
            // And where the number run decides it, without the attempts.
            if (start < a.getLength()) {
                int runResume = 0;
                const int runCode = range.matcher.matchByNumberRun(
                    bytes, a.getLength(), start, RangeMatcher::numberRunEnd(bytes, start + 1),
                    runResume, runArguments);
                if (runCode != RangeMatcher::Undecided) {
                    if (decidedByNumberRuns != nullptr) ++*decidedByNumberRuns;
                    ASSERT_EQ(runCode, expected)
                        << "at " << at << " in " << range.first << ".." << range.last;
                    if (runCode != NoMatch) {
                        ASSERT_EQ(runResume, a.getPosition()) << "at " << at;
                        ASSERT_EQ(runArguments.text, expectedArguments) << "at " << at;
                    }
                }
            }
            ASSERT_EQ(b.getPosition(), a.getPosition()) << "at " << at;
            ASSERT_EQ(c.getPosition(), a.getPosition()) << "at " << at;
            if (code != NoMatch) {
                ASSERT_EQ(arguments, expectedArguments) << "at " << at;
                ASSERT_EQ(rangeArguments.text, expectedArguments) << "at " << at;
                ASSERT_EQ(resume, a.getPosition()) << "at " << at;
                ASSERT_EQ(bytesArguments.text, expectedArguments) << "at " << at;
                ASSERT_EQ(knownResume, a.getPosition()) << "at " << at;
                ASSERT_EQ(knownArguments.text, expectedArguments) << "at " << at;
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

TEST(MatcherDispatch, CompiledRulesGiveWhatEveryEntryGives) {
    const std::string nul(1, '\0');
    const std::string texts[] = {
        // Free text runs: separators counted before the closing byte, "@" for ")", a closing
        // byte inside the run, runs cut by CR, LF, NUL, 0xFF and the end of the text.
        "Station(A;B);C;D)x",
        "Station(A,B;C)(D;E;F)",
        "Station(;;)",
        "Station()",
        "Pole(0;1@Wall(2)",
        ".Comment a;b;c\r\n.Comment ,",
        ".Comment a" + nul + "b,",
        ".Folder \xFF,",
        ".Stop;,.Stop ,",
        // A free text right after blanks that end in a line end: nothing captured before the
        // next line end (or the end) fails, anything else holds; the same right after a
        // keyword or a bracket.
        ".Folder \r\n.Folder\t\n\r,.Folder \n x\r\n.Stop\r\n.Stop\n,.Folder \n",
        "Rail(\nRail (\r\n)Rail(\xFF)Rail(\n",
        ".Sta A;1;2\n",
        "\nFile = a;b,c\r\nx",
        "\nDeveloperID =\r\n\r\nx\n",
        "$Sub(1) = a;b,c,",
        "$Chr(65)$Chr()$Chr(@",
        // Numbers: signs and points, empty numbers after a number, numbers at the end, and at
        // the start, after the NUL read in front of the text.
        "12,a\n3,",
        "7 @x",
        "\n-1.-2..3,\n.5,\n-,\n1",
        "\nSignal(-1.5) = .25\r\n",
        "\nSignal() = 1\n\nSignal(1)=\n",
        "$Rnd(1;-5)$Rnd( 1 ; 2 )$Rnd(1;)$Rnd(;1)",
        ".Signal(2) 1.5,.Signal(2)x,",
        // A position's number run, and entries of another kind that also take a number next:
        // the run decides unless the character after it rules the position out.
        "\n12= a\n\n7 = b\r\n-3=\n5\t=c\n",
        ".Ground(1).Params a;b,",
        // Blank runs of every kind, NUL among them, and blanks up to the end.
        ".\t\r\n Rail\t \r\n1 ;2 ,",
        "[ \t" + nul + "Route\n]",
        "With\t\n\r Track\n",
        "\n Change \t=\t 5\r",
        "Rail \n (1)",
        ".Rail   ",
        // A keyword that some entries follow with blanks and a bracket, others with a blank and
        // a free text: the bracket entries ruled out by the character after the blanks, which
        // may be a line end, a NUL, an "@" or the end of the text.
        ".FreeObj 0;1;2,.FreeObj(0) a.x,.FREEOBJ  \t(1) b,",
        ".FreeObj\n(2) c\r\n.FreeObj\r\n0;1,.FreeObj\t0",
        ".Rail(1) r.x,.Rail 1;2,.rail\t(3)@,.Rail (",
        ".FreeObj" + nul + "(1) d,.Rail" + nul + "1,",
        ".FreeObj @1,.Ground(1) g,.Ground 1,.Pole(0;1) p,.Pole 0,",
        ".FreeObj",
        ".Rail  ",
        // Letter case of keywords, and of arguments, which stay as written.
        ".rAiLsTaRt 1,.RAILTYPE 2,.railEnd 3,",
        "STATION(Foo;1)sTa(x)FreeObj(0;Tree.X)",
        "[ROUTE][Object][rAiLwAy]",
        "WITH ROUTE,with Structure,",
        // Texts that end inside a command.
        "\nSignal(3) =",
        "$Sub(2",
        "Station(A;1",
        ".Rail(1",
        "[Route",
        "\n12",
    };
    int decidedByNumberRuns = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        expectSameAsTryingEveryEntry(text, {}, &decidedByNumberRuns);
        // And the same text cut off after every character.
        for (std::size_t cut = 0; cut < text.size(); ++cut)
            expectSameAsTryingEveryEntry(text.substr(0, cut), {0, 1}, &decidedByNumberRuns);
    }
    // The positions among the texts were decided by their number runs alone.
    EXPECT_GT(decidedByNumberRuns, 0);
}

TEST(MatcherDispatch, ArgumentLimitIsKeptAsEveryEntryKeepsIt) {
    // Captures and separators that reach the limit exactly, or one character before or after.
    for (const std::size_t filled :
         {ArgumentMaxLength - 2, ArgumentMaxLength - 1, ArgumentMaxLength, ArgumentMaxLength + 1}) {
        SCOPED_TRACE(filled);
        const std::string digits(filled, '7');
        const std::string letters(filled, 'x');
        for (const std::string& text :
             {"\nSignal(" + digits + ") = 45\n", "\nSignal(1) = " + digits + "\n",
              ".Rail " + letters + ";y,", ".Rail " + letters.substr(1) + ";;z,",
              "Station(" + letters + ";1;2)", ".Ground(" + digits + ").Params ab,",
              "$Sub(" + digits + ") = v,"}) {
            expectSameAsTryingEveryEntry(text, {0, 1});
        }
    }
}

// Free texts of every length up to a few lanes of sixteen bytes, closed by each byte that can
// close them, or by nothing, and followed by bytes up to the end or by none: the closing byte
// falls on every place of a lane, and the text ends at every distance from it.
TEST(MatcherDispatch, FreeTextsOfEveryLengthGiveWhatEveryEntryGives) {
    const std::string nul(1, '\0');
    const std::string closers[] = {",", ")", "@", "\r", "\n", nul, "\xFF", ""};
    const std::string tails[] = {"", "x", std::string(20, 'y')};
    for (const char* const command :
         {".Rail ", ".Comment\t", ".Stop", "Rail(", "Curve (", "FREEOBJ("}) {
        for (std::size_t size = 0; size <= 40; ++size) {
            for (const std::string& closer : closers) {
                for (const std::string& tail : tails) {
                    std::string text = command;
                    for (std::size_t i = 0; i < size; ++i) text += "0;-1.a"[i % 6];
                    text += closer + tail;
                    SCOPED_TRACE(testing::Message() << '"' << text << '"');
                    expectSameAsTryingEveryEntry(text, {0, 1});
                }
            }
        }
    }
}

// Random texts of pieces the patterns are made of: every start of each is compared.
TEST(MatcherDispatch, RandomPiecesGiveWhatEveryEntryGives) {
    const std::string pieces[] = {
        "rail", "Rail",   "sta",      "Station", "tion",
        "(",    ")",      ";",        ",",       "@",
        " ",    "\t",     "\r\n",     "\n",      std::string(1, '\0'),
        "\xFF", "1",      "-2",       ".",       "5.5",
        "=",    "$",      "Sub",      "Rnd",     "[",
        "]",    "route",  "With",     "pole",    "Signal",
        "x",    ".Rail ", ".Comment", "*",       "%",
    };
    std::mt19937 random(19);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int count = 2 + static_cast<int>(random() % 14);
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        expectSameAsTryingEveryEntry(text);
    }
}

}  // namespace
}  // namespace zendrik
