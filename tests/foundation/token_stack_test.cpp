/*
 * Checks a stack that holds texts and converts them to numbers when they are popped. Values are
 * pushed as text, whatever their type, so the tests look at what the conversions accept, when the
 * caller's default is used and how the top can be tested before it is popped.
 */
#include "foundation/token_stack.h"

#include <gtest/gtest.h>

#include <string>

namespace zendrik {
namespace {

TEST(TokenStack, PopsInReverseOrderUntilReversed) {
    TokenStack stack;
    for (const char* text : {"1", "2", "3"}) stack.pushText(text);
    EXPECT_EQ(stack.count(), 3);
    EXPECT_EQ(stack.popText(), "3");
    // With "3" gone, "2" is on top; reversing puts "1" there. Popping the empty stack afterwards
    // gives an empty text and leaves the count at 0.
    stack.reverse();
    EXPECT_EQ(stack.popText(), "1");
    EXPECT_EQ(stack.popText(), "2");
    EXPECT_EQ(stack.popText(), "");
    EXPECT_EQ(stack.count(), 0);
    stack.clear();
    EXPECT_EQ(stack.count(), 0);
}

TEST(TokenStack, PopIntDefaultsAndConversions) {
    TokenStack stack;
    EXPECT_EQ(stack.popInt(7), 7);
    stack.pushText("x");
    stack.pushText("12x");
    stack.pushText("");
    // An empty text gives the default as an empty stack does, but it is still removed, so the
    // count falls from 3 to 2.
    EXPECT_EQ(stack.popInt(7), 7);
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.popInt(7), 12);
    // Text that isn't a number gives 0, not the default.
    EXPECT_EQ(stack.popInt(7), 0);
    stack.pushText("  -42 apples");
    EXPECT_EQ(stack.popInt(0), -42);
    stack.pushText("99999999999");
    // A number too large for an int stops at the greatest int and doesn't wrap.
    EXPECT_EQ(stack.popInt(0), 2147483647);
}

TEST(TokenStack, PopFloatAndPushFloat) {
    TokenStack stack;
    EXPECT_FLOAT_EQ(stack.popFloat(0.5f), 0.5f);
    stack.pushText("2.25");
    EXPECT_FLOAT_EQ(stack.popFloat(0.5f), 2.25f);
    stack.pushText("-1.5e2xyz");
    EXPECT_FLOAT_EQ(stack.popFloat(0.0f), -150.0f);
    stack.pushText("abc");
    EXPECT_FLOAT_EQ(stack.popFloat(3.0f), 0.0f);
    stack.pushFloat(2.5f);
    // Floats are stored with six decimals, so trailing zeros come back when the value is popped as
    // text.
    EXPECT_EQ(stack.popText(), "2.500000");
    stack.pushInt(-17);
    EXPECT_EQ(stack.popText(), "-17");
}

TEST(TokenStack, LongTextsAreCutTo255Characters) {
    TokenStack stack;
    stack.pushText(std::string(300, 'q'));
    EXPECT_EQ(stack.popText(), std::string(255, 'q'));
}

TEST(TokenStack, TopIsNumber) {
    struct Case {
        const char* text;
        bool number;
    };
    // The test is stricter than the conversions: "1e5" isn't a number here, though popFloat reads
    // exponents. A leading plus is refused too.
    const Case cases[] = {{"42", true},   {"-3", true},    {".5", true},     {"-0.25", true},
                          {"7.", true},   {"", false},     {"1.2.3", false}, {"+4", false},
                          {"1e5", false}, {"12 3", false}, {"3-", false}};
    for (const Case& c : cases) {
        TokenStack stack;
        stack.pushText(c.text);
        EXPECT_EQ(stack.topIsNumber(), c.number) << c.text;
    }
    TokenStack empty;
    EXPECT_FALSE(empty.topIsNumber());

    TokenStack padded;
    padded.pushText("  42\t");
    EXPECT_TRUE(padded.topIsNumber());
    // Testing the top also trims it in place: the blanks and the tab are gone from the text popped
    // afterwards.
    EXPECT_EQ(padded.popText(), "42");
}

}  // namespace
}  // namespace zendrik
