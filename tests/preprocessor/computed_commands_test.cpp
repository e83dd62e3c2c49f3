/*
 * Checks what "#" commands compute, by passing short texts through the fixture's compute and
 * comparing the resulting text and the messages recorded in ui. Each test starts from the small
 * named tables filled in SetUp, so names such as v, speed and w resolve to known contents.
 * Failures are checked by both their message and the text that survives them. Random commands are
 * compared with a reference generator given the same seed, which makes the number and order of
 * draws part of the expected behaviour.
 */
#include "preprocessor/computed_commands.h"

#include <gtest/gtest.h>

#include "model/named_tables.h"
#include "preprocessor/command_table.h"
#include "preprocessor_fixture.h"

namespace zendrik::testing {
namespace {

class ComputedCommandsTest : public PreprocessorTest {
  protected:
    void SetUp() override {
        env.selectedTrain = "Class 101";
        auto& values = env.tables.valueTable;
        // The float 0.1f is slightly above 0.1, but the difference vanishes in the six decimals
        // printed, so the cases can expect "0.1" and "2.1".
        values[0] = {"v", 0.1f};
        values[1] = {"speed", 80.0f};
        env.tables.wordTable[0] = {"w", "hello"};
        // Only the name is set: the lookup succeeds but there is nothing to pick, which must yield
        // empty text without stopping, unlike an unknown name.
        env.tables.randomSetTable[0].name = "empty";
    }
};

TEST_F(ComputedCommandsTest, ResultsOfDeterministicCommands) {
    struct Case {
        const char* source;
        const char* expected;
    };
    // The #round results fit adding a half and cutting towards zero: -2.7 + 0.5 = -2.2 gives -2,
    // while 1e30 is held at the largest int. #time carries seconds into minutes and minutes into
    // hours, then wraps at 24: 7,59,75 becomes 8 hours, 0 minutes, 15 seconds, hence 8.0015.
    const Case cases[] = {
        {"#add<1.5,2>", "3.5"},
        {"#div<1,3>", "0.333333"},
        {"#mul<2,3>", "6"},
        {"#sub<5,7.5>", "-2.5"},
        {"#round<2.5>", "3"},
        {"#round<-2.5>", "-2"},
        {"#round<-2.7>", "-2"},
        {"#round<2.49>", "2"},
        {"#round<1e30>", "2147483647"},
        {"#abs<-2.5>", "2.5"},
        {"#time<7,59,75>", "8.0015"},
        {"#time<23,60,0>", "0.0000"},
        {"#time<9,5,3>", "9.0503"},
        {"#time<25,0,0>", "1.0000"},
        {"#time<-5,-3,-7>", "-5.-3-7"},  // the zeros pad after the sign, within the width
        {"#div<2,3>", "0.666667"},       // six decimals, rounded to the nearest
        {"#add<0.0000025,0>", "0.000003"},
        {"#mul<0.0000005,1>", "0"},  // just below half of the last decimal: rounded down
        {"#mul<-1,0>", "-0"},        // the sign of a negative zero is kept
        {"#mul<1e20,1e20>", "10000000000000000303786028427003666890752"},  // every digit exact
        {"#sub<0,250>", "-250"},                           // whole numbers: no point
        {"#add<9007199254740991,0>", "9007199254740991"},  // the largest below 2^53
        {"#sub<-9007199254740991,0>", "-9007199254740991"},
        {"#add<9007199254740992,1>", "9007199254740992"},      // 2^53 and beyond
        {"#mul<4503599627370495.5,1>", "4503599627370495.5"},  // not whole, though large
        {"#greater<2,1>", "1"},
        {"#greater<1,2>", "0"},
        {"#less<1,2>", "1"},
        {"#equal<2,2.0>", "1"},
        {"#not<1,1.0>", "0"},
        {"#not<1,2>", "1"},
        {"#rnd<3,3>", "3"},
        {"ab#rnd<1,1>", "ab1"},
        {"#value<v>", "0.1"},
        {"#dv<v,2>", "2.1"},
        {"#dv<speed,-0.5>/#value<speed>", "79.5/80"},
        {"#word<w> world", "hello world"},
        {"#selectedtrain<>!", "Class 101!"},
        {"#train<Class 101>", "1"},
        {"#train<class 101>", "0"},
        {"#rndset<empty>|", "|"},
        {"#ADD{#value{speed},#MUL{2,3}}", "86"},  // commands nest, in any letter case
        {"#add<1>,5", "1,5"},                     // the closing bracket ends the argument list
        {"#version<1>x", "1>x"},  // a command that computes nothing yields nothing itself
        {"a #5 text", "a "},      // a "#" that begins no command takes the rest with it
        {"##value<v>", "0.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(compute(c.source), c.expected) << c.source;
    // Even the unknown command and the empty set have to pass silently.
    EXPECT_TRUE(ui.messages.empty());
}

// A command whose name was read before computing gives what the whole text gives, for every
// command and whatever follows its arguments.
TEST_F(ComputedCommandsTest, CommandReadBeforeComputesAsTheWholeText) {
    // The tails start behind the opening bracket, which is part of the command name. They cover
    // empty, nested, surplus and unclosed arguments.
    const char* afterNames[] = {">", "2,3>", "#value<speed>,1>x", "1,2,3>tail", "w>", "", "v>#"};
    for (std::size_t command = 0; command < CommandNames.size(); ++command) {
        for (const char* afterName : afterNames) {
            const std::string whole = "#" + std::string(CommandNames[command]) + afterName;
            env.random.seed(5);
            const std::string expected = compute(whole, 12);
            // Seeded again so that both ways take the same draws; otherwise the random commands
            // would differ.
            env.random.seed(5);
            // Earlier content must be replaced, not appended to.
            std::string result = "left over";
            computeCommandText(env, result, static_cast<int>(command), afterName, 12);
            EXPECT_EQ(result, expected) << whole;
        }
    }
}

TEST_F(ComputedCommandsTest, MissingNamesStopTheirTextOnly) {
    struct Case {
        const char* source;
        const char* expected;
        const char* message;
        const char* detail;
    };
    // An error ends only the text it occurs in. In the first case the argument becomes empty and
    // counts as 0, so the outer #add still gives 0 + 2 = 2; in the others the text before the
    // command stays and the rest is dropped.
    const Case cases[] = {
        {"#add<#value<nope>,2>", "2", "#value command, value not found.", "nope"},
        {"a#word<x>b", "a", "#word command, word not found.", "x"},
        {"#dv<x,1>", "", "#dv command, value not found.", "x"},
        {"[#rndset<x>]", "[", "#rndset command, rndset not found.", "x"},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        EXPECT_EQ(compute(c.source), c.expected) << c.source;
        // An assertion rather than an expectation, because the next line indexes the first error.
        ASSERT_EQ(ui.errors().size(), 1u) << c.source;
        EXPECT_EQ(ui.errors()[0], error(c.message, c.detail));
    }
}

TEST_F(ComputedCommandsTest, DivisionByZeroYieldsZeroWithAMessage) {
    // Unlike a missing name, this error does not stop the text: the second division is still
    // computed.
    EXPECT_EQ(compute("#div<1,0>+#div<4,2>"), "0+2");
    ASSERT_EQ(ui.errors().size(), 1u);
    EXPECT_EQ(ui.errors()[0], "#div command, division by zero.");
}

TEST_F(ComputedCommandsTest, ResultIsCutToTheDestinationSize) {
    // A size of 6 leaves room for five characters, so "abhellocd" is cut within the inserted word.
    EXPECT_EQ(compute("ab#word<w>cd", 6), "abhel");
}

TEST_F(ComputedCommandsTest, RandomCommandsFollowTheGeneratorDraws) {
    for (std::uint32_t seed : {1u, 7u, 12345u, 4000000000u}) {
        env.random.seed(seed);
        ReferenceGenerator reference{seed};
        // Each command takes one draw, so these statements must keep the order of the commands in
        // the text below.
        const int rnd = 5 + reference.next() % 6;  // bounds given high first
        // Whole division drops to a multiple of 25: a remainder of 60 gives 60 / 25 = 2, then 50.
        const int rnd25 = reference.next() % 100 / 25 * 25;
        // k runs from 1 to 100, so a chance of 40 succeeds for exactly 40 of the 100 remainders.
        const int k = reference.next() % 100 + 1;
        const std::string chance = 40 >= k ? "1" : "0";
        // The full 32-bit draw is used without a remainder, and the sum needs 64 bits.
        const long long wide = -2147483648LL + reference.next();  // width 2^32
        EXPECT_EQ(compute("#rnd<10,5> #rnd25<0,99> #chance<40> #rnd<-2147483648,2147483647>"),
                  std::to_string(rnd) + " " + std::to_string(rnd25) + " " + chance + " " +
                      std::to_string(wide))
            << seed;
    }
}

// With k between 1 and 100, 0 never reaches it and 100 always does, whatever the seed.
TEST_F(ComputedCommandsTest, ChanceOfZeroAndHundredIsCertain) {
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        env.random.seed(seed);
        EXPECT_EQ(compute("#chance<0>#chance<100>"), "01");
    }
}

TEST_F(ComputedCommandsTest, ChoiceAsksTheUser) {
    // Answers are used in order: yes yields "1" and no yields "0". The nested #word is computed
    // before the question is shown.
    ui.answers = {true, false};
    EXPECT_EQ(compute("#choice<Take the #word<w> line?>#choice<Again?>"), "10");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].kind, RecordedMessage::Kind::Question);
    EXPECT_EQ(ui.messages[0].caption, "Choice");
    EXPECT_EQ(ui.messages[0].text,
              "Take the hello line?\n\nPress \"Yes\" for the first option, and \"No\" for the "
              "second option:");
}

}  // namespace
}  // namespace zendrik::testing
