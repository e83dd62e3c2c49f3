#include "matcher/pattern_matcher.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "matcher/pattern_tables.h"
#include "model/command_codes.h"

namespace zendrik {
namespace {

DialectTable tableOf(bool csv) {
    return csv ? DialectTable::Csv : DialectTable::Rw;
}

// Pattern text written with {A3} and {A7} for the two single bytes.
std::string notation(std::string text) {
    for (const auto& [name, byte] : {std::pair<const char*, char>{"{A3}", '\xA3'},
                                     std::pair<const char*, char>{"{A7}", '\xA7'}}) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name))
            text.replace(at, 4, 1, byte);
    }
    return text;
}

TEST(PatternTables, EntriesAreSingleBytesAndZeroPadded) {
    struct Row {
        int code;
        const char* csv;
        const char* rw;
    };
    const Row rows[] = {
        {0, "!+,", "{A7}+{A7}"},
        {3, "!with&{A3}structure!", "[{A3}object{A3}]"},
        {4, "!with&{A3}texture!", ""},
        {13, ".{A3}comment&{A3}*,", ""},
        {17, ".{A3}signal{A3}({A3}+{A3}){A3}+!", "&signal{A3}({A3}+{A3}){A3}={A3}+%"},
        {21, ".{A3}rail{A3}({A3}+{A3}){A3}+!", "&rail{A3}({A3}+{A3}){A3}={A3}+"},
        {22, ".{A3}run{A3}({A3}+{A3}){A3}+!", "&run{A3}({A3}+{A3}){A3}={A3}+%"},
        {23, ".{A3}flange({A3}+{A3}){A3}+!", "&flange{A3}({A3}+{A3}){A3}={A3}+%"},
        {50, ".{A3}background{A3}({A3}+{A3}){A3}*,", "&back{A3}({A3}+{A3}){A3}={A3}*%"},
        {51, ".{A3}ground{A3}({A3}+{A3}){A3}.{A3}params&{A3}*,", "&+{A3}={A3}*%"},
        {67, ".{A3}stop*,", "stop{A3}(*)"},
        {69, ".{A3}station&{A3}*,", "station{A3}(2*)"},
        {88, "", "${A3}chr{A3}(*)"},
        {89, "", "${A3}rnd{A3}({A3}+{A3};{A3}+{A3})"},
        {91, "", "${A3}sub{A3}({A3}+{A3})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        for (const auto& [table, text] :
             {std::pair<const PatternTable*, const char*>{&CsvPatterns, row.csv},
              {&RwPatterns, row.rw}}) {
            const std::string expected = notation(text);
            const char* entry = (*table)[row.code];
            EXPECT_EQ(std::string(entry), expected);
            for (int i = static_cast<int>(expected.size()); i < PatternEntrySize; ++i)
                EXPECT_EQ(entry[i], 0);
        }
    }
    int csvFilled = 0;
    int rwFilled = 0;
    for (int i = 0; i < CommandCodeCount; ++i) {
        csvFilled += CsvPatterns[i][0] != 0;
        rwFilled += RwPatterns[i][0] != 0;
        EXPECT_EQ(CsvPatterns[i][PatternMaxLength], 0);
        EXPECT_EQ(RwPatterns[i][PatternMaxLength], 0);
    }
    EXPECT_EQ(csvFilled, 88);  // 88 to 91 are template substitutions of the sectioned table only
    EXPECT_EQ(rwFilled, 83);   // 4 and 7 to 14 exist in the comma dialect only
}

struct MatchResult {
    int code;
    std::string arguments;
    int nextChar;  // what the caller's next read returns
};

// Reads the character at `at` (-1: the NUL before the text) and matches from it.
MatchResult matchAt(std::string_view text, int at, bool csv, int first, int last) {
    TextBuffer buffer = TextBuffer::fromText(text);
    buffer.setPosition(at, SeekOrigin::Start);
    buffer.readChar();
    std::string arguments = "stale";
    const int code = matchCommand(buffer, tableOf(csv), arguments, first, last);
    return {code, code == NoMatch ? std::string() : arguments, buffer.readChar()};
}

TEST(PatternMatcher, OutcomesOfTheRouteCommands) {
    struct Case {
        const char* text;
        int at;
        bool csv;
        int first;
        int last;
        int code;
        const char* arguments;
        int nextChar;
    };
    const Case cases[] = {
        // Sectioned dialect: blanks inside brackets and around "=" are not captured.
        {"\nSignal(3) = 45", 0, false, 0, 91, SignalDefinitionCode, "3;45", '5'},
        {"\nSignal( 3 ) = 45\r\n", 0, false, 0, 91, SignalDefinitionCode, "3;45", '\r'},
        {".Rail 1;2;3,", 0, true, 13, 91, RailCode, "1;2;3", ','},
        {".Stop,", 0, true, 13, 91, StopCode, "", ','},
        {".Stop 1,", 0, true, 13, 91, StopCode, " 1", ','},
        {".Pole(0),", 0, true, 13, 91, PoleDefinitionCode, "0;", ','},
        {".Ground(1).Params 2,", 0, true, 13, 91, GroundDefinitionCode, "1;.Params 2", ','},
        {"\n-1.5.3,", 0, true, 0, 12, TrackPositionCode, "-1.5.3", ','},
        // At the very end the end marker closes the number; the next read is the final "0".
        {"\n1000", 0, true, 0, 12, TrackPositionCode, "1000", '0'},
        {"[ Route ]", 0, false, 1, 6, RouteSectionCode, "", ']'},
        {"With  Track", -1, true, 0, 12, TrackSectionCode, "", 'k'},
        {"WithTrack", -1, true, 0, 12, NoMatch, "", 'W'},
        {"\nChange = 5 \n", 0, false, 0, 91, NoMatch, "", 'C'},
        {"\nChange = 5\n", 0, false, 0, 91, ChangeCode, "5", '\n'},
        {"\nFile = a%b\n", 0, false, 0, 91, NoMatch, "", 'F'},
        {"\nFile =\nFoo\n", 0, false, 0, 91, FolderCode, "Foo", '\n'},
        {"\nFile =", 0, false, 0, 91, FolderCode, "", '='},
        {"Rail()", 0, false, 0, 91, RailCode, "", ')'},
        {"Rail(1\nx", 0, false, 0, 91, NoMatch, "", 'a'},
        {"Rail(1@Curve(3)", 0, false, 0, 91, RailCode, "1", '@'},
        {"Station(Foo (Central);10.30;10.35)", 0, false, 0, 91, StationCode,
         "Foo (Central);10.30;10.35", ')'},
        {"Station(A(b)c;1)", 0, false, 0, 91, NoMatch, "", 't'},
        // Rows 22 and 23 end in a line end; row 21 stays open, so a rail object is row 24.
        {"\nRun(2) = 3\n", 0, false, 0, 91, RunSoundCode, "2;3", '\n'},
        {"\nFlange(2) = 3", 0, false, 0, 91, FlangeSoundCode, "2;3", '3'},
        {"\nRail(1) = 5\n", 0, false, 0, 91, RailDefinitionCode, "1;5", '\n'},
        {"@XRail(1)", 2, false, 0, 91, RailCode, "1", ')'},
        {"@XRail(1)", 0, false, 0, 91, NoMatch, "", 'X'},
        {"$Rnd(1;5)", 0, false, 89, 91, RndCode, "1;5", ')'},
        {"$Sub(2) = x,", 0, false, 89, 91, SubAssignCode, "2;x", ','},
        // A count before a free text: the station name may hold ")" until two separators.
        {"Station(A;1;2)", 0, false, 69, 69, StationCode, "A;1;2", ')'},
        // Ranges: empty, reversed, out of bounds.
        {".Rail 1,", 0, true, 14, 13, NoMatch, "", 'R'},
        {".Rail 1,", 0, true, -5, 200, RailCode, "1", ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" from " << c.at);
        const MatchResult result = matchAt(c.text, c.at, c.csv, c.first, c.last);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.arguments, c.arguments);
        EXPECT_EQ(result.nextChar, c.nextChar);
    }
}

TEST(PatternMatcher, ArgumentsStopAtTheirLimit) {
    const std::string text = ".Rail " + std::string(40000, 'x') + ",";
    const MatchResult result = matchAt(text, 0, true, 13, 91);
    EXPECT_EQ(result.code, RailCode);
    EXPECT_EQ(result.arguments, std::string(ArgumentMaxLength, 'x'));
    EXPECT_EQ(result.nextChar, ',');
}

TEST(PatternMatcher, KeepsTheCaseOfArguments) {
    EXPECT_EQ(matchAt(".FREEOBJ 0;Tree.B3D,", 0, true, 13, 91).arguments, "0;Tree.B3D");
}

// A text that an entry could match, roughly: every element rendered as one of the characters
// it takes, in random letter case, with now and then a piece left out or a stray one put in.
std::string renderEntry(const char* pattern, std::mt19937& random) {
    static const char* const strays[] = {" ", ";", ",", "(", ")", "@", "\r\n", "x", "5", "\xFF"};
    std::string text;
    for (const char* p = pattern; *p != 0; ++p) {
        const unsigned char element = static_cast<unsigned char>(*p);
        if (random() % 25 == 0) continue;
        if (random() % 25 == 0) text += strays[random() % std::size(strays)];
        switch (element) {
            case 0xA3:
                text += std::string(random() % 3, " \t\n"[random() % 3]);
                break;
            case 0xA7:
                text += " @)\n"[random() % 4];
                break;
            case '&':
                text += " \n\t"[random() % 3];
                break;
            case '!':
                text += " ,\n"[random() % 3];
                break;
            case ',':
                text += ",\n"[random() % 2];
                break;
            case '%':
                text += "\r\n"[random() % 2];
                break;
            case ')':
                text += ")@"[random() % 2];
                break;
            case '+':
                text += std::to_string(static_cast<int>(random() % 2000) - 500);
                break;
            case '*':
                text += std::string("a;b(c) d,e").substr(random() % 5, random() % 6);
                break;
            default:
                if (element >= '1' && element <= '9') break;
                text += random() % 2 ? static_cast<char>(std::toupper(element)) : *p;
        }
    }
    return text;
}

// The first-byte index must never change a result: compare with trying every entry, at every
// start of texts built from the patterns themselves.
TEST(PatternMatcher, IndexGivesTheSameResultsAsTryingEveryEntry) {
    std::mt19937 random(1234);
    std::string expectedArguments;
    std::string arguments;
    std::set<int> codesSeen[2];
    struct Range {
        bool csv;
        int first;
        int last;
        RangeMatcher matcher{tableOf(csv), first, last};
    };
    const Range ranges[] = {{true, 0, 12}, {true, 13, 91},  {false, 0, 91},
                            {false, 1, 6}, {false, 89, 91}, {true, 30, 70}};
    MatchedArguments rangeArguments;
    for (int round = 0; round < 600; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            const PatternTable& table = random() % 2 ? CsvPatterns : RwPatterns;
            text += renderEntry(table[random() % CommandCodeCount], random);
        }
        TextBuffer a = TextBuffer::fromText(text);
        TextBuffer b = TextBuffer::fromText(text);
        TextBuffer c = TextBuffer::fromText(text);
        for (int at = -1; at <= static_cast<int>(text.size()); ++at) {
            for (const Range& range : ranges) {
                for (TextBuffer* buffer : {&a, &b, &c}) {
                    buffer->setPosition(at, SeekOrigin::Start);
                    buffer->readChar();
                }
                const DialectTable table = tableOf(range.csv);
                const int expected = matchCommandTryingEveryEntry(a, table, expectedArguments,
                                                                  range.first, range.last);
                const int code = matchCommand(b, table, arguments, range.first, range.last);
                ASSERT_EQ(code, expected) << '"' << text << "\" at " << at;
                ASSERT_EQ(range.matcher.match(c, rangeArguments), expected)
                    << '"' << text << "\" at " << at;
                ASSERT_EQ(b.getPosition(), a.getPosition());
                ASSERT_EQ(c.getPosition(), a.getPosition());
                if (code != NoMatch) {
                    ASSERT_EQ(arguments, expectedArguments);
                    ASSERT_EQ(rangeArguments.text, expectedArguments);
                    codesSeen[range.csv].insert(code);
                }
            }
        }
    }
    // Most entries of both tables matched somewhere, so the comparison is not an empty one.
    EXPECT_GE(codesSeen[true].size(), 70u);
    EXPECT_GE(codesSeen[false].size(), 70u);
}

// The scan that takes four bytes a round ends every run where a byte-by-byte one does: after
// runs of every length up to a few rounds, at every start, before every byte value and at the
// end of the text.
TEST(NumberRunEnd, EndsWhereTheBytesLookedAtOneByOneEnd) {
    const std::string numberCharacters = "0123456789-.";
    for (int stop = 0; stop < 256; ++stop) {
        for (std::size_t runLength = 0; runLength <= 12; ++runLength) {
            std::string text = "x";
            for (std::size_t i = 0; i < runLength; ++i)
                text += numberCharacters[i % numberCharacters.size()];
            text += static_cast<char>(stop);
            text += "12";
            const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
            const int length = static_cast<int>(text.size());
            for (int position = 0; position <= length; ++position) {
                int expected = position;
                while (isNumberCharacter(bytes[expected])) ++expected;
                ASSERT_EQ(RangeMatcher::numberRunEnd(bytes, position), expected)
                    << "byte " << stop << ", run " << runLength << ", from " << position;
            }
        }
    }
}

}  // namespace
}  // namespace zendrik
