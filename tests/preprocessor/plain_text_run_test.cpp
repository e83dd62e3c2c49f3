// The shortcuts of the preprocessor stages against the slow ways they stand for: plain runs
// against putChar per character, run progress against one division per position, the stepped
// name match against trying every name, and the skipped unchanged pass against making it.
#include "preprocessor/plain_text_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "include_stage_fixture.h"
#include "platform/recording_user_interface.h"
#include "preprocessor/command_table.h"

namespace zendrik::testing {
namespace {

const std::string LongLine = "0123456789abcdefghijklmnopqrstuvwxyz.,;:";  // past 16 characters

// Texts with line ends, tabs, blank lines and high bytes at every kind of place.
std::vector<std::string> runTexts() {
    return {
        "",
        "a",
        "\r\n",
        "\r\n\r\n\t\tx",
        "\t\r\n",
        "ab\r",
        "\n\n\r\r\n\t\n",
        LongLine + "\r\n" + LongLine + "\r\n\r\n\t" + LongLine + "\t" + LongLine,
        LongLine + LongLine + "\r\n",
        "\xC3\xA9\x80 " + LongLine + "\r\n\t\r\n",
        std::string("z\0y\r\n", 5),
    };
}

TEST(PlainRunTest, CopyWritesWhatPutCharWouldAndStopsAtTheFirstStop) {
    const PlainRunStops stops("#$");
    const char* prefixes[] = {"", "x\r\n", "\r", "\r\n\t", "ab"};
    const char* stoppers[] = {"", "#", "$", "\xFF", "#\r\n"};
    for (const std::string& run : runTexts()) {
        for (const char* stopper : stoppers) {
            for (const char* prefix : prefixes) {
                const std::string text = run + stopper + "tail\r\n";
                const std::size_t expectedEnd = *stopper != '\0' ? run.size() : text.size();
                TextBuffer fast(64);
                TextBuffer slow(64);
                fast.putText(prefix);
                slow.putText(prefix);
                EXPECT_EQ(stops.copy(text, 0, fast), expectedEnd) << text;
                for (std::size_t i = 0; i < expectedEnd; ++i) slow.putChar(text[i]);
                // What follows is written after the same last characters.
                for (TextBuffer* buffer : {&fast, &slow}) {
                    buffer->putChar('\r');
                    buffer->putChar('\n');
                    buffer->putChar('\t');
                    buffer->putChar('e');
                }
                EXPECT_EQ(fast.text(), slow.text()) << "prefix " << prefix << " text " << text;
            }
        }
    }
}

// Every stop of the set, and 0xFF, found at every place of the 64, 32 and 16 character blocks,
// of the last characters after them and of the characters after those; the other stops only
// stand further on.
template <std::size_t StopCount>
void expectEveryStopFound(const PlainRunStops<StopCount>& stops, std::string_view set) {
    std::string enders(set);
    enders += '\xFF';
    for (const char ender : enders) {
        for (std::size_t at = 0; at < 160; ++at) {
            std::string text = std::string(at, 'a') + ender + std::string(70, 'b');
            for (const char other : set) text += other;
            EXPECT_EQ(stops.findEnd(text, 0), at) << set << " " << int(ender) << " " << at;
            EXPECT_EQ(stops.scan(text, 0).end, at) << set << " " << int(ender) << " " << at;
            EXPECT_EQ(stops.findEnd(text.substr(0, at), 0), at) << set << " " << at;
            // Searched from further on, and with the stop among the last characters.
            for (const std::size_t from : {std::size_t{1}, std::size_t{33}, std::size_t{70}}) {
                if (from > at) continue;
                EXPECT_EQ(stops.findEnd(text, from), at) << set << " " << at << " " << from;
                EXPECT_EQ(stops.scan(text.substr(0, at + 1), from).end, at) << set << " " << at;
            }
        }
    }
}

TEST(PlainRunTest, FindEndStopsAtTheFirstOfEveryStopSet) {
    expectEveryStopFound(PlainRunStops("#"), "#");
    expectEveryStopFound(PlainRunStops("#$"), "#$");
    expectEveryStopFound(PlainRunStops("#$<"), "#$<");
}

// Line ends and tabs in rows of every length, at every place of the 16, 32 and 64 character
// blocks and across them, in runs that start anywhere, after every kind of last written
// characters.
TEST(PlainRunTest, CopyOfRandomLineEndsWritesWhatPutCharWould) {
    const PlainRunStops stops("#$");
    const char alphabet[] = {'a', '\r', '\n', '\t', '\v', '\r', '\n'};
    std::uint32_t seed = 11;
    const auto draw = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const std::uint32_t length = draw(200);
        for (std::uint32_t i = 0; i < length; ++i) text.push_back(alphabet[draw(sizeof alphabet)]);
        // Mostly one breaking row in otherwise plain text, so that a run is often free of them.
        if (draw(2) == 0)
            std::replace_if(
                text.begin(), text.end(), [&](char) { return draw(4) != 0; }, 'a');
        text += draw(2) == 0 ? "#tail" : "";
        const char* prefixes[] = {"", "x\r\n", "\r", "ab"};
        const char* prefix = prefixes[draw(4)];
        TextBuffer fast(64);
        TextBuffer slow(64);
        fast.putText(prefix);
        slow.putText(prefix);
        // From the start, or from further on (the characters before it are not the run's).
        const std::size_t from =
            draw(2) == 0 ? 0 : draw(static_cast<std::uint32_t>(text.size()) + 1);
        const std::size_t end = stops.copy(text, from, fast);
        ASSERT_EQ(end, std::min(text.find('#', from), text.size())) << text;
        for (std::size_t i = from; i < end; ++i) slow.putChar(text[i]);
        for (TextBuffer* buffer : {&fast, &slow}) {
            buffer->putChar('\n');
            buffer->putChar('\t');
        }
        ASSERT_EQ(fast.text(), slow.text()) << "prefix " << prefix << " text " << text;
    }
}

TEST(PlainRunTest, FindEndFindsEveryStopAtEveryPlace) {
    const PlainRunStops includeStops("#$");
    const PlainRunStops templateStops("#");
    for (std::size_t length = 0; length < 40; ++length) {
        for (const char stop : {'#', '$', '\xFF'}) {
            for (std::size_t from = 0; from <= length; from += 3) {
                const std::string text = std::string(length, 'a') + stop + LongLine;
                EXPECT_EQ(includeStops.findEnd(text, from), length) << length << stop;
                const std::size_t templateEnd = stop == '$' ? text.size() : length;
                EXPECT_EQ(templateStops.findEnd(text, from), templateEnd) << length << stop;
            }
            EXPECT_EQ(includeStops.findEnd(std::string(length, 'b'), 0), length);
        }
    }
}

TEST(PlainRunTest, RunProgressReportsWhatEveryPositionWould) {
    struct Case {
        std::int64_t length;
        std::int64_t first;
        std::int64_t last;
    };
    const Case cases[] = {
        {1, 1, 1},
        {3, 1, 3},
        {7, 2, 6},
        {99, 1, 99},
        {100, 1, 100},
        {101, 1, 101},
        {250, 10, 240},
        {12345, 1, 12345},
        {12345, 6000, 6001},
        {25000000, 1, 25000000},
        {25000000, 21474830, 21474840},
    };
    for (const auto& c : cases) {
        RecordingProgressSink fastSink;
        RecordingProgressSink slowSink;
        ProgressReporter fast(&fastSink);
        ProgressReporter slow(&slowSink);
        fast.report(5);  // a value reported before the run
        slow.report(5);
        reportRunProgress(fast, c.first, c.last, c.length);
        for (std::int64_t p = c.first; p <= c.last; ++p)
            slow.report(static_cast<int>(p * 100 / c.length));
        EXPECT_EQ(fastSink.positions, slowSink.positions) << c.length << " " << c.first;
    }
}

// Matching by trying every name at every character, as the table is written: the command and
// the characters read, up to and including the one that ruled out the last name.
CommandNameMatch matchTryingEveryName(std::string_view text) {
    std::uint64_t candidates = (std::uint64_t{1} << CommandCount) - 1;
    std::size_t matched = 0;
    for (; matched < text.size() && candidates != 0; ++matched) {
        const int folded = foldCommandNameChar(static_cast<signed char>(text[matched]));
        for (int i = 0; i < CommandCount; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            if ((candidates & bit) == 0) continue;
            const std::string_view name = CommandNames[static_cast<std::size_t>(i)];
            if (static_cast<unsigned char>(name[matched]) != folded)
                candidates &= ~bit;
            else if (matched + 1 == name.size())
                return {i, matched + 1};
        }
    }
    return {-1, matched};
}

TEST(PlainRunTest, SteppedNameMatchAgreesWithTryingEveryName) {
    std::vector<std::string> texts;
    for (const std::string_view name : CommandNames) {
        std::string upper(name);
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
            return c == '<' ? '{' : c == '>' ? '}' : static_cast<char>(std::toupper(c));
        });
        texts.push_back(upper + "x");
        // Every beginning of the name, alone and with a character no name holds after it, at the
        // end of the text or before more of it.
        for (std::size_t length = 0; length <= name.size(); ++length) {
            const std::string start(name.substr(0, length));
            texts.push_back(start);
            texts.push_back(start + "q");
            texts.push_back(start + "q<1>");
            texts.push_back(start + "\xE9");
            texts.push_back(start + "\xE9rest");
        }
    }
    for (const std::string& text : texts) {
        const CommandNameMatch expected = matchTryingEveryName(text);
        const CommandNameMatch match =
            matchCommandNameAt(text, (std::uint64_t{1} << CommandCount) - 1);
        EXPECT_EQ(match.command, expected.command) << text;
        EXPECT_EQ(match.read, expected.read) << text;
        TextBuffer buffer = TextBuffer::fromText(text);
        EXPECT_EQ(matchCommandName(buffer, -1, true), expected.command) << text;
    }
}

// A further pass that would leave the text as it stands is not made, yet reports its progress.
TEST_F(IncludeMacroStageTest, SecondPassOnlyWhereItChangesTheText) {
    struct Case {
        const char* included;
        const char* expected;
        int passes;
    };
    const Case cases[] = {
        {"plain\r\n\r\ntext #if<1> #else<> $Chr(65) #nothing",
         "[plain\r\ntext #if<1> #else<> "
         "$Chr(65) #nothing]",
         2},
        {"#IF{1}", "[#if<1}]", 2},  // names come out in their table form in the second pass
        {"#Else{}", "[#else<>]", 2},
        {"$Sub(1)=v,$Sub(1)", "[v]", 2},
        {"$Rnd(4;4)", "[4]", 2},
        {"a#notes<>b#endnotes<>c", "[ac]", 2},
        {"x\xFFy", "[x", 1},  // the second pass reads 0xFF as the end and never reaches 100
        {"#definemacro<m>M#endmacro<>#macro<m>", "[M]", 3},
    };
    for (const auto& c : cases) {
        folder.write("part.txt", c.included);
        std::string out;
        int passes = 0;
        EXPECT_TRUE(run("[#include<part.txt>]", out, &passes)) << c.included;
        EXPECT_EQ(out, c.expected) << c.included;
        EXPECT_EQ(passes, c.passes) << c.included;
    }
    // A command begun by an included text and ended by the plain text after it is found too.
    struct JoinedCase {
        const char* route;
        const char* included;
        const char* expected;
        int passes;
    };
    const JoinedCase joined[] = {
        {"[#include<part.txt>lude<part.txt>]", "x#inc", "[xx#inc]", 3},
        {"[#include<part.txt>d(3;3)]", "$Rn", "[3]", 2},
        {"[#include<part.txt>F{1}]", "#I", "[#if<1}]", 2},
        {"[#include<part.txt>f<1>]", "#i", "[#if<1>]", 2},
    };
    for (const auto& c : joined) {
        folder.write("part.txt", c.included);
        std::string out;
        int passes = 0;
        EXPECT_TRUE(run(c.route, out, &passes)) << c.route;
        EXPECT_EQ(out, c.expected) << c.route;
        EXPECT_EQ(passes, c.passes) << c.route;
    }
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace zendrik::testing
