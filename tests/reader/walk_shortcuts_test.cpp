// The shortcuts of the reader checked against the slow ways they stand for: the matcher's start
// filter against matchCommand, the six-decimal values against printing and reading back, the
// progress steps against a division per position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/string_helpers.h"
#include "foundation/token_stack.h"
#include "matcher/pattern_matcher.h"
#include "model/command_codes.h"
#include "platform/recording_user_interface.h"
#include "reader/progress_steps.h"
#include "reader/six_decimal_values.h"
#include "reader/track_layout.h"

namespace zendrik {
namespace {

// Lets the case rows below carry a plain bool, which is turned into the dialect's table where a
// filter or matchCommand needs it.
DialectTable tableOf(bool csv) {
    return csv ? DialectTable::Csv : DialectTable::Rw;
}

// A dialect and the command codes a matcher is asked about. The same three values go to the filter
// and to matchCommand, so both answer for the same set of commands.
struct FilterRange {
    bool csv;
    int first;
    int last;
};

// Where the filter rules a start out, matchCommand finds nothing, whatever follows.
TEST(MatchStartFilter, RulesOutOnlyStartsThatCannotMatch) {
    const FilterRange ranges[] = {{false, FirstSectionCode, LastSectionCode},
                                  {true, FirstRouteCommandCode, LastCommandCode},
                                  {true, TrackPositionCode, LastPrefixCode},
                                  {false, TrackPositionCode, LastCommandCode}};
    // These follow the two bytes under test, so some pairs grow into real commands: ".R" with
    // "ail(1;2;3)" gives ".Rail(1;2;3)", and "[R" with "oute]" gives "[Route]". If the filter
    // wrongly ruled out such a pair, matchCommand would find the command and the test would fail.
    const char* continuations[] = {"",          "ail(1;2;3)\r\n", " with track\r\n", "  rail 1;2,",
                                   "1000,\r\n", "oute]\r\n"};
    std::string arguments;
    for (const FilterRange& range : ranges) {
        const MatchStartFilter filter(tableOf(range.csv), range.first, range.last);
        int ruledOut = 0;
        // Both bytes start at 1, so the text handed to the buffer holds no NUL.
        for (int first = 1; first < 256; ++first) {
            for (int next = 1; next < 256; ++next) {
                if (filter.mayMatch(static_cast<unsigned char>(first),
                                    static_cast<unsigned char>(next)))
                    continue;
                // Counted so that the test cannot pass emptily: a filter that lets every pair
                // through would never reach matchCommand, and the check after the loops would
                // catch it.
                ++ruledOut;
                for (const char* rest : continuations) {
                    // The braces matter: they make a string of these two characters. With
                    // parentheses the first value would be taken as a count, so 46 and 'R' would
                    // give 46 copies of 'R'.
                    std::string text{static_cast<char>(first), static_cast<char>(next)};
                    text += rest;
                    TextBuffer buffer = TextBuffer::fromText(text);
                    // matchCommand is called with the first character already read. The filter's
                    // two arguments are therefore the character just read and the one that follows
                    // it in the buffer.
                    buffer.readChar();
                    ASSERT_EQ(matchCommand(buffer, tableOf(range.csv), arguments, range.first,
                                           range.last),
                              NoMatch)
                        << first << " " << next << " " << rest;
                }
            }
        }
        EXPECT_GT(ruledOut, 0);
    }
}

// The walk tests the two line ranges with one filter that includes the other: it lets through
// every start either lets through, and no other.
TEST(MatchStartFilter, IncludingAnotherLetsThroughWhatEitherLetsThrough) {
    const MatchStartFilter csvLine(DialectTable::Csv, TrackPositionCode, LastPrefixCode);
    const MatchStartFilter rwCommand(DialectTable::Rw, TrackPositionCode, LastCommandCode);
    // include changes the filter it is called on, so the union is built on a copy and csvLine
    // stays as it was for the comparison below.
    MatchStartFilter either = csvLine;
    either.include(rwCommand);
    // Zero is tried here too, unlike in the test above, because only filters are compared and no
    // text is built from the bytes.
    for (int first = 0; first < 256; ++first) {
        for (int next = 0; next < 256; ++next) {
            const auto f = static_cast<unsigned char>(first);
            const auto n = static_cast<unsigned char>(next);
            // Equality checks both directions: a pair lost by include fails, and so does a pair
            // that neither of the two filters lets through.
            ASSERT_EQ(either.mayMatch(f, n), csvLine.mayMatch(f, n) || rwCommand.mayMatch(f, n))
                << first << " " << next;
        }
    }
}

// The bit words the walk builds its tables of quiet pairs from say what mayMatch says: the start
// filter's pairs, and the pairs at which a range matcher asks for the byte after the number and
// what it then lets through.
TEST(RangeMatcher, BitWordsAgreeWithMayMatch) {
    const FilterRange ranges[] = {{true, TrackPositionCode, LastPrefixCode},
                                  {false, TrackPositionCode, LastCommandCode}};
    for (const FilterRange& range : ranges) {
        const RangeMatcher matcher(tableOf(range.csv), range.first, range.last);
        int asking = 0;
        // The index packs a pair as first * 256 + next, and its bit sits in word index / 64 at
        // place index % 64. For '.' (46) and 'R' (82) the index is 11858, which is bit 18 of word
        // 185. All 65536 pairs take 1024 words.
        for (unsigned index = 0; index < 256 * 256; ++index) {
            const auto f = static_cast<unsigned char>(index >> 8);
            const auto n = static_cast<unsigned char>(index & 0xFF);
            const bool passes =
                ((matcher.startFilter().word(index / 64) >> (index % 64)) & 1u) != 0;
            ASSERT_EQ(passes, matcher.startFilter().mayMatch(f, n)) << index;
            const bool numberOnly =
                ((matcher.numberOnlyWord(index / 64) >> (index % 64)) & 1u) != 0;
            // A handful of bytes stands for what may come after the number. They are tried on
            // every pair, also on those where the matcher must not look at them.
            for (const int after : {0, int{','}, int{' '}, int{')'}, int{'a'}, 0xFF}) {
                bool asked = false;
                // Stands in for the scan past the number and records whether it was called, so the
                // test can see when the matcher asks as well as what it answers.
                const auto afterNumber = [&asked, after] {
                    asked = true;
                    return static_cast<unsigned char>(after);
                };
                const bool lets = matcher.mayMatch(f, n, afterNumber);
                // The words must be enough to rebuild the answer: the start filter has to pass,
                // and for a number-only pair the byte after the number has to be one that
                // followsNumber accepts. For other pairs that byte has no say.
                ASSERT_EQ(lets, passes && (!numberOnly || matcher.followsNumber(
                                                              static_cast<unsigned char>(after))))
                    << index << " " << after;
                // The callback may run only for pairs that pass the start filter and are
                // number-only. Calling it for others would cost a needless scan, and leaving it
                // out would mean the answer ignored the byte.
                ASSERT_EQ(asked, passes && numberOnly) << index << " " << after;
            }
            if (passes && numberOnly) ++asking;
        }
        // With no asking pair in the range, the number branch of the check above would never have
        // been tried.
        EXPECT_GT(asking, 0);
    }
}

// The range matchers also look past a number where only a number can follow the first
// character: where they rule a start out, matchCommand finds nothing either.
TEST(RangeMatcher, WhatFollowsANumberRulesOutOnlyStartsThatCannotMatch) {
    const FilterRange ranges[] = {{true, TrackPositionCode, LastPrefixCode},
                                  {false, TrackPositionCode, LastCommandCode}};
    // Covers whole and decimal numbers, a bare sign, a bare point, and one text that is no number
    // at all, so starts outside the number-only case go through the same loop.
    const char* numbers[] = {"0", "7", "-", ".", "12.5", "a"};
    const char* continuations[] = {"", "5,\r\n", " = 1\r\n"};
    std::string arguments;
    for (const FilterRange& range : ranges) {
        const RangeMatcher matcher(tableOf(range.csv), range.first, range.last);
        int ruledOut = 0;
        for (int first = 1; first < 256; ++first) {
            for (const char* number : numbers) {
                // When this byte is itself a digit, it lengthens the number: "7", then '5', then
                // "5,\r\n" reads 755, and the byte after the number is the comma out of the
                // continuation.
                for (int after = 1; after < 256; ++after) {
                    for (const char* rest : continuations) {
                        std::string text{static_cast<char>(first)};
                        text += number;
                        text += static_cast<char>(after);
                        text += rest;
                        // Taken only once the text is complete, since appending could move its
                        // storage and leave the pointer dangling. Reading as unsigned char keeps
                        // bytes above 127 from turning negative.
                        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
                        const int length = static_cast<int>(text.size());
                        // The scan starts at index 1, just past the first character. It is handed
                        // over as a callable, so it runs only if mayMatch asks for it.
                        const auto afterNumber = [bytes, length] {
                            return RangeMatcher::byteAfterNumber(bytes, length, 1);
                        };
                        // Only starts that are ruled out are of interest. One that is let through
                        // proves nothing, because the filter is allowed to pass texts that
                        // matchCommand then rejects.
                        if (matcher.mayMatch(bytes[0], bytes[1], afterNumber)) continue;
                        ++ruledOut;
                        TextBuffer buffer = TextBuffer::fromText(text);
                        buffer.readChar();
                        ASSERT_EQ(matchCommand(buffer, tableOf(range.csv), arguments, range.first,
                                               range.last),
                                  NoMatch)
                            << '"' << text << '"';
                    }
                }
            }
        }
        EXPECT_GT(ruledOut, 0);
    }
}

// The other side of the rule-out tests: a filter that refused everything would satisfy those, so
// starts of real commands are required to pass here. The rows mix upper and lower case, a blank
// after the first character, and a line feed or comma as the first character.
TEST(MatchStartFilter, LetsCommandsThrough) {
    const struct {
        bool csv;
        int first;
        int last;
        const char* text;
    } cases[] = {{true, FirstRouteCommandCode, LastCommandCode, ".Rail 1;2;3,"},
                 {true, FirstRouteCommandCode, LastCommandCode, ". comment x,"},
                 {true, TrackPositionCode, LastPrefixCode, "\n1000,"},
                 {true, TrackPositionCode, LastPrefixCode, ",With Track\r\n"},
                 {false, TrackPositionCode, LastCommandCode, "Signal(3) = 45\r\n"},
                 {false, TrackPositionCode, LastCommandCode, "RailStart(1;2)"},
                 {false, FirstSectionCode, LastSectionCode, "[ Railway ]"}};
    for (const auto& c : cases) {
        const MatchStartFilter filter(tableOf(c.csv), c.first, c.last);
        // Only the first two characters reach the filter; the rest of the row's text shows which
        // command is meant and names the case when it fails.
        const auto first = static_cast<unsigned char>(c.text[0]);
        const auto next = static_cast<unsigned char>(c.text[1]);
        EXPECT_TRUE(filter.mayMatch(first, next)) << c.text;
    }
}

// Copies the bytes rather than casting a pointer, which would break the aliasing rules. Any
// pattern is accepted, so infinities, NaNs and denormals can come out.
float fromBits(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The longest finite float prints as a sign, 39 digits, a point and 6 decimals, 47 characters, so
// 64 bytes hold every result with its terminator.
std::string sixDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// glibc's printf writes a NaN with its sign ("-nan"); mingw's writes "nan" for both, so there the
// printed text cannot tell the two NaNs apart, though the key does.
bool printfShowsTheSignOfNan() {
    return sixDecimals(-std::numeric_limits<float>::quiet_NaN()) == "-nan";
}

// Values at rounding ties, around zero, large and not finite, then random bit patterns.
std::vector<float> sampleFloats() {
    // Both zeros are listed because they print differently, as "0.000000" and "-0.000000".
    // 0.0078125 is exactly 1/128 and lies halfway between two six-decimal values, so it shows
    // which way a tie is rounded.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1e-7f,
                                 -1e-7f,
                                 5e-7f,
                                 -5e-7f,
                                 2.5e-6f,
                                 0.0078125f,
                                 0.5f,
                                 1.0000001f,
                                 9.99995f,
                                 9.99999f,
                                 10.3f,
                                 -3.8f,
                                 23.5959f,
                                 1e9f,
                                 -1e30f,
                                 3.4e38f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::denorm_min()};
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (int i = 0; i < 200000; ++i) values.push_back(fromBits(random()));
    // An odd number over 128 has exactly seven decimals and ends in 5, so each odd i is a true tie
    // at the sixth decimal. The range runs from -23.4375 to 23.4375, on both sides of zero and of
    // the 10 where the time text changes its form.
    for (int i = -3000; i <= 3000; ++i) values.push_back(static_cast<float>(i) / 128.0f);
    return values;
}

// Three shortcuts are held against the text they save: the value after printing and reading back,
// the key that stands for the printed text, and the seconds read from a time text.
TEST(SixDecimalValues, MatchPrintingAndReadingBack) {
    const std::vector<float> values = sampleFloats();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float value = values[i];
        TokenStack stack;
        // Pushing the float on a token stack and popping it is the slow way, and its result is
        // taken as the right answer.
        stack.pushFloat(value);
        const float readBack = stack.popFloat(0.0f);
        const float computed = afterSixDecimalText(value);
        // Compares bits, not values: == would treat 0 and -0 as equal and would call a NaN
        // different from itself.
        ASSERT_EQ(std::memcmp(&readBack, &computed, sizeof readBack), 0) << sixDecimals(value);

        const float other = i + 1 < values.size() ? values[i + 1] : 0.0f;
        // The next sample mostly prints differently, while the nearest float towards zero often
        // prints the same: 1.0000001f and 1.0f both give "1.000000". So the keys are tested for
        // being equal as well as for being different.
        for (const float neighbour : {other, std::nextafter(value, 0.0f)}) {
            if (std::isnan(value) && std::isnan(neighbour) && !printfShowsTheSignOfNan()) continue;
            ASSERT_EQ(sixDecimals(value) == sixDecimals(neighbour),
                      sixDecimalTextKey(value) == sixDecimalTextKey(neighbour))
                << sixDecimals(value) << " " << sixDecimals(neighbour);
        }

        const double v = value;
        // The form is chosen on the value before rounding. 9.99999 is below 10 and gets the
        // leading zero, but its four decimals round up, so the text is "010.0000"; the shortcut
        // has to agree with that too. Negative values also take the first form, as in "0-3.8000".
        const std::string timeText = v < 10 ? formatText("0%1.4f", v) : formatText("%2.4f", v);
        ASSERT_EQ(timeValueToSeconds(value), hhmmssToSeconds(timeText)) << timeText;
    }
}

// Every position from 0 to the length, reported in turn, gives the values a division per
// position gives, each sent once.
TEST(SixDecimalValues, WholeNumberTextsTruncateAsTheirDoubles) {
    // Plain whole numbers are read directly; everything else goes through textToDouble.
    const char* const texts[] = {
        "",           "-",          "0",           "-0",        "7",          "-7",
        "0012",       "123456789",  "-123456789",  "999999999", "1234567890", "-2147483648",
        "2147483647", "2147483648", "99999999999", "12.7",      "-12.7",      "-0.5",
        "1e3",        " 12",        "+5",          "12a",       "--1",        "1-",
        "abc",        "3.",         ".9",          "-.9"};
    // The slow way sets the expected value, also for numbers past the int range such as 2147483648
    // and for texts with something after the digits such as "12a".
    for (const char* text : texts)
        EXPECT_EQ(truncatedTextValue(text), truncateToInt(textToDouble(text)))
            << '"' << text << '"';
    std::mt19937 random(19);
    const std::string_view alphabet = "0123456789-.e+ x";
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 12, ' ');
        // Even rounds draw from the first ten characters only, giving pure digit texts of up to 11
        // digits; odd rounds draw from all 16 and give mostly malformed ones.
        for (char& c : text) c = alphabet[random() % (round % 2 == 0 ? 10 : alphabet.size())];
        // Puts a sign before the digits in every third round. The empty text must be left out, as
        // it has no first character to write to.
        if (round % 3 == 0 && !text.empty()) text[0] = '-';
        ASSERT_EQ(truncatedTextValue(text), truncateToInt(textToDouble(text)))
            << '"' << text << '"';
    }
}

// Runs the two ways of ProgressSteps, report and advance, beside a plain percentage division. Each
// writes to its own sink, so the full lists of what was sent can be compared.
TEST(ProgressSteps, SendsWhatADivisionPerPositionSends) {
    for (const long long length : {1LL, 3LL, 7LL, 99LL, 100LL, 101LL, 12345LL, 1048577LL}) {
        RecordingProgressSink steps;
        RecordingProgressSink advances;
        RecordingProgressSink divisions;
        ProgressSteps reporter(&steps, length);
        ProgressSteps advancing(&advances, length);
        ProgressReporter plain(&divisions);
        // The stride alternates between 1 and 2, visiting 0, 1, 3, 4, 6, 7 and so on, so steps are
        // also skipped over. The length itself is reached unless its remainder by 3 is 2: for 100
        // the last position is 100, and for 101 it is 100 as well.
        for (long long position = 0; position <= length; position += 1 + position % 3) {
            reporter.report(position);
            // A walk reports the same position again where a step does not move it.
            advancing.advance(position);
            advancing.advance(position);
            // The reference percentage, cut to a whole number. With length 3 the positions 0, 1
            // and 3 give 0, 33 and 100, so short lengths jump over many percentages, while long
            // ones give the same one many times in a row.
            plain.report(static_cast<int>(static_cast<double>(position) * 100.0 /
                                          static_cast<double>(length)));
        }
        EXPECT_EQ(steps.positions, divisions.positions) << length;
        EXPECT_EQ(advances.positions, divisions.positions) << length;
    }
}

TEST(TextToDouble, ShortDecimalsReadAsTheLibraryReadsThem) {
    std::mt19937 random(11);
    // Holds numbers of 15 and 16 digits, a value with 15 decimals, and 9007199254740993, which is
    // 2 to the 53rd plus 1 and has no exact double, so the rounding must agree as well.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "1000",
                                      "0.1",
                                      "-1.5",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.000000000000001",
                                      "9007199254740993",
                                      ".5",
                                      "5.",
                                      "-.25",
                                      "3.8000001",
                                      "10.35"};
    for (int i = 0; i < 100000; ++i) {
        std::string text = std::to_string(random() % 100000000);
        // The point may land at any place from before the first digit to after the last, so forms
        // like ".123" and "123." come up too.
        text.insert(random() % (text.size() + 1), ".");
        if (random() % 2) text.insert(0, "-");
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const double expected = std::strtod(text.c_str(), nullptr);
        const double read = textToDouble(text);
        // Comparing the bits catches an error in the last place and also a lost sign on "-0",
        // which == would miss.
        EXPECT_EQ(std::memcmp(&expected, &read, sizeof read), 0) << text;
    }
}

}  // namespace
}  // namespace zendrik
