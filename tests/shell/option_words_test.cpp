/*
 * Checks how the text of a start option becomes a value. Field names and texts go into
 * assignStartOption, which sets the matching member of StartOptions and returns an empty string,
 * or returns a message that names the valid input. The later tests look at the table behind the
 * words, through findWordedOption and wordedOptions, and at the help text built by
 * optionWordsHelp. Each case starts from its own StartOptions, so rows and tests can be added or
 * reordered freely.
 */
#include "shell/option_words.h"

#include <gtest/gtest.h>

#include <string>

#include "model/settings.h"
#include "shell/start_options_rules.h"

namespace zendrik {
namespace {

// One assignment to try. The expected value is a plain int, so control ids, flags and seconds
// after midnight can share a table.
struct AssignCase {
    const char* field;
    const char* text;
    int expected;
};

// Every word of every choice, a number beside the word, letter case, and the flag words.
TEST(OptionWords, WordsAndNumbersSetTheDialogsControlIds) {
    // Times in H.MM become seconds: 16.30 is 16 * 3600 + 30 * 60 = 59400, and 7.05 is 25200 + 300
    // = 25500. Two more digits are seconds, so 16.3015 gives 59415, while 59400 without a point is
    // taken as seconds already.
    const AssignCase cases[] = {
        {"signallingEffect", "none", NoSignallingEffect},
        {"signallingEffect", "light", LightEffect},
        {"signallingEffect", "medium", MediumEffect},
        {"signallingEffect", "strong", StrongEffect},
        {"signallingEffect", "STRONG", StrongEffect},
        {"signallingEffect", "656", StrongEffect},
        {"adhesionMode", "none", NoAdhesionEffect},
        {"adhesionMode", "randomize", RandomAdhesion},
        {"adhesionMode", "good", GoodAdhesion},
        {"adhesionMode", "poor", PoorAdhesion},
        {"adhesionMode", "654", RandomAdhesion},
        {"alternativePathMode", "leave", LeaveStaticTrains},
        {"alternativePathMode", "remove", RemoveStaticTrains},
        {"alternativePathMode", "relocate", RelocateStaticTrains},
        {"timetableMode", "default", DefaultTimetable},
        {"timetableMode", "custom", CustomTimetable},
        {"timetableMode", "randomize", RandomTimetable},
        {"timetableMode", "realtime", RealTimeTimetable},
        {"timetableMode", "713", RealTimeTimetable},
        {"tiltingTrain", "on", 1},
        {"tiltingTrain", "yes", 1},
        {"tiltingTrain", "1", 1},
        {"tiltingTrain", "Off", 0},
        {"tiltingTrain", "no", 0},
        {"tiltingTrain", "0", 0},
        {"customTime", "16.30", 59400},
        {"customTime", "7.05", 25500},
        {"customTime", "16.3015", 59415},
        {"customTime", "59400", 59400},
    };
    for (const AssignCase& c : cases) {
        StartOptions options;
        options.tiltingTrain = 7;  // neither 0 nor 1, so a flag set to 0 shows
        // An empty return means the text was accepted. The assertion ends the test on a refusal,
        // because the value read below would then say nothing about the row.
        ASSERT_EQ(assignStartOption(options, c.field, c.text), "") << c.field << "=" << c.text;
        // Picks the member that belongs to the row's field. Names not listed fall through to
        // customTime, so rows for another field need a branch here first, or they would be
        // compared with the wrong member.
        const int value = std::string(c.field) == "signallingEffect" ? options.signallingEffect
                          : std::string(c.field) == "adhesionMode"   ? options.adhesionMode
                          : std::string(c.field) == "alternativePathMode"
                              ? options.alternativePathMode
                          : std::string(c.field) == "timetableMode" ? options.timetableMode
                          : std::string(c.field) == "tiltingTrain"  ? options.tiltingTrain
                                                                    : options.customTime;
        EXPECT_EQ(value, c.expected) << c.field << "=" << c.text;
    }
}

// A wrong value is refused with the valid ones named, and the option keeps its value.
TEST(OptionWords, WrongValuesNameTheValidOnes) {
    // Numbers count only within their own choice: 653 is refused for signallingEffect although
    // adhesionMode lists it. The times fail for different reasons: 75 minutes, hour 25, no hour
    // before the point, and letters in place of digits. Empty text is refused too, and is quoted
    // as "".
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"signallingEffect", "loud",
         "signallingEffect takes none, light, medium or strong (or 650, 651, 652 or 656), not "
         "\"loud\""},
        {"signallingEffect", "653",
         "signallingEffect takes none, light, medium or strong (or 650, 651, 652 or 656), not "
         "\"653\""},
        {"adhesionMode", "",
         "adhesionMode takes none, randomize, good or poor (or 653, 654, 655 or 657), not \"\""},
        {"alternativePathMode", "keep",
         "alternativePathMode takes leave, remove or relocate (or 700, 701 or 702), not "
         "\"keep\""},
        {"timetableMode", "real-time",
         "timetableMode takes default, custom, randomize or realtime (or 710, 711, 712 or 713), "
         "not \"real-time\""},
        {"developerMode", "2", "developerMode takes on, off, yes, no, 1 or 0, not \"2\""},
        {"easeStrictness", "true", "easeStrictness takes on, off, yes, no, 1 or 0, not \"true\""},
        {"customTime", "16.75",
         "customTime takes seconds after midnight or a time H.MM such as 16.30, not \"16.75\""},
        {"customTime", "25.00",
         "customTime takes seconds after midnight or a time H.MM such as 16.30, not \"25.00\""},
        {"customTime", ".30",
         "customTime takes seconds after midnight or a time H.MM such as 16.30, not \".30\""},
        {"customTime", "half.four",
         "customTime takes seconds after midnight or a time H.MM such "
         "as 16.30, not \"half.four\""},
    };
    for (const auto& c : cases) {
        StartOptions options;
        // The copy is taken before the assignment, so the comparisons below hold whatever the
        // default values are.
        const StartOptions before = options;
        // The whole message is compared, with the refused text in quotes at its end, so a change
        // of wording or of the listed values has to be made here as well.
        EXPECT_EQ(assignStartOption(options, c.field, c.text), c.message);
        EXPECT_EQ(options.signallingEffect, before.signallingEffect);
        EXPECT_EQ(options.adhesionMode, before.adhesionMode);
        EXPECT_EQ(options.timetableMode, before.timetableMode);
        EXPECT_EQ(options.customTime, before.customTime);
        EXPECT_EQ(options.developerMode, before.developerMode);
    }
}

// Every field that holds a control id or a flag has words, and each choice's words name
// distinct values.
TEST(OptionWords, TableCoversTheChoicesAndFlags) {
    // A null result means the field has no words, which for these fields would leave their names
    // out of the table.
    for (const char* field :
         {"signallingEffect", "adhesionMode", "alternativePathMode", "timetableMode",
          "developerMode", "randomizeTrackQuality", "randomizeStationWait", "randomizeStationJam",
          "randomizeStarterAspect", "tiltingTrain", "showRouteErrors", "signalDistances",
          "easeStrictness"})
        EXPECT_NE(findWordedOption(field), nullptr) << field;
    // These must not be found. customTime is assignable but takes a time and not a word, and
    // "strong" is a word of a choice, not the name of a field.
    for (const char* field : {"pathChancePercent", "customTime", "signalSystemName", "strong"})
        EXPECT_EQ(findWordedOption(field), nullptr) << field;
    for (const WordedOption& option : wordedOptions()) {
        // Flags have several words for one value, as on, yes and 1 all set 1, so only the choices
        // can be held to distinct values.
        if (option.isFlag) continue;
        // Starting j at i + 1 compares each pair once and no word with itself: four words make six
        // comparisons.
        for (std::size_t i = 0; i < option.words.size(); ++i)
            for (std::size_t j = i + 1; j < option.words.size(); ++j)
                EXPECT_NE(option.words[i].value, option.words[j].value) << option.field;
    }
}

TEST(OptionWords, HelpListsTheWordsOfEveryChoiceAndTheFlags) {
    const std::string help = optionWordsHelp();
    // The text up to the first line break is compared in full, which fixes the two-space indent
    // and the order of words and numbers.
    EXPECT_EQ(help.substr(0, help.find('\n')),
              "  signallingEffect=none|light|medium|strong (or 650, 651, 652 or 656)");
    for (const char* part :
         {"adhesionMode=none|randomize|good|poor", "alternativePathMode=leave|remove|relocate",
          "timetableMode=default|custom|randomize|realtime", "=on|off|yes|no|1|0", "developerMode",
          "easeStrictness"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    std::size_t start = 0;
    // Measures the lines that end in a line break, without counting the break itself. The first
    // one, for example, is 69 characters long, within the limit of 78.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 78u) << help.substr(start, end - start);
}

}  // namespace
}  // namespace zendrik
