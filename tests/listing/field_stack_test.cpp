#include "listing/field_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/token_stack.h"
#include "listing/command_listing.h"

namespace zendrik {
namespace {

// Texts that the number readers treat differently: signs, spaces, fractions, exponents, values
// beyond an int, and texts longer than a token.
const std::vector<std::string> AwkwardTexts = {"",
                                               "0",
                                               "7",
                                               " 7",
                                               "-",
                                               "-0",
                                               "+5",
                                               "12abc",
                                               "3.",
                                               ".5",
                                               "-.5",
                                               "-3.25",
                                               "1e3",
                                               "2.5E-2",
                                               "1e400",
                                               "-1e400",
                                               "1e-400",
                                               "0x10",
                                               "007",
                                               "2147483647",
                                               "-2147483648",
                                               "2147483648",
                                               "-2147483649",
                                               "99999999999",
                                               "123456789",
                                               "1234567890",
                                               "-123456789",
                                               "0.1",
                                               "3.8",
                                               "1234567890.12345",
                                               "12345678901234567",
                                               "123456789012345.6",
                                               "\t-4",
                                               "4;5",
                                               std::string(300, '9'),
                                               std::string(254, ' ') + "42",
                                               "1." + std::string(40, '3')};

std::string fieldsLine(const std::vector<std::string>& fields) {
    TextBuffer listing(1024);
    listing.putChar(static_cast<unsigned char>(listingCodeByte(81)));
    for (const std::string& field : fields) writeListingField(listing, field);
    listing.putText("\r\n");
    return std::string(listing.text());
}

// Pops both stacks the same way and expects the same values throughout.
void expectSamePops(FieldStack& fields, TokenStack& tokens, std::mt19937& random) {
    while (!tokens.empty() || !fields.empty()) {
        ASSERT_EQ(fields.count(), tokens.count());
        ASSERT_EQ(fields.top(), tokens.top());
        switch (random() % 3) {
            case 0: {
                const int fallback = static_cast<int>(random() % 100) - 50;
                EXPECT_EQ(fields.popInt(fallback), tokens.popInt(fallback));
                break;
            }
            case 1: {
                const float fallback = static_cast<float>(random() % 100) / 8.0f;
                const float a = fields.popFloat(fallback);
                const float b = tokens.popFloat(fallback);
                EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << a << " " << b;
                break;
            }
            default:
                EXPECT_EQ(fields.popText(), tokens.popText());
                break;
        }
    }
    EXPECT_EQ(fields.popInt(9), 9);
    EXPECT_EQ(fields.popText(), "");
}

TEST(FieldStack, ReadsAndPopsListingFieldsAsTheTokenStackDoes) {
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> values(random() % 7);
        for (std::string& value : values) value = AwkwardTexts[random() % AwkwardTexts.size()];
        const std::string line = fieldsLine(values);
        SCOPED_TRACE(line);
        FieldStack fields;
        fields.loadFields(line);
        TokenStack tokens;
        readListingFields(line, tokens);
        expectSamePops(fields, tokens, random);
    }
}

// One stack for line after line, of few fields and of more than it first made room for.
TEST(FieldStack, ReusedForLinesOfEveryLength) {
    std::mt19937 random(13);
    FieldStack fields;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> values(random() % 40);
        for (std::string& value : values) value = AwkwardTexts[random() % AwkwardTexts.size()];
        const std::string line = fieldsLine(values);
        SCOPED_TRACE(line);
        if (random() % 2 == 0) fields.pushDecimal(static_cast<int>(random()));
        fields.loadFields(line);
        TokenStack tokens;
        readListingFields(line, tokens);
        ASSERT_EQ(fields.count(), tokens.count());
        expectSamePops(fields, tokens, random);
    }
}

TEST(FieldStack, ReadsDamagedLinesAsTheListingCursorDoes) {
    std::mt19937 random(11);
    const std::string alphabet = std::string("\r\n\x1F\x1E !\"#0123abc;") + '\0' + "\xFF";
    for (int round = 0; round < 3000; ++round) {
        std::string line(random() % 40, ' ');
        for (char& c : line) c = alphabet[random() % alphabet.size()];
        if (random() % 2 == 0) line += "\r\n";
        FieldStack fields;
        fields.loadFields(line);
        TokenStack tokens;
        readListingFields(line, tokens);
        expectSamePops(fields, tokens, random);
    }
}

// A loaded line's fields are cut only as they are popped: written out after some are popped and
// others pushed over them, with the top two changed over or the whole stack turned, the stack
// gives the texts a stack of all of them would give, and notes a line end or tab among them.
TEST(FieldStack, WritesWhatIsLeftOfALineAfterPopsAndPushes) {
    std::mt19937 random(23);
    std::vector<std::string> texts = AwkwardTexts;
    texts.insert(texts.end(), {"a\tb", "\r\n", "x;y", std::string(200, 'w')});
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> values(random() % 7);
        for (std::string& value : values) value = texts[random() % texts.size()];
        const std::string line = fieldsLine(values);
        SCOPED_TRACE(line);
        FieldStack fields;
        if (random() % 4 == 0) fields.pushText("before");  // gone with the load
        fields.loadFields(line);
        // The same stack, the top last (the fields as the walker cuts them: the listing keeps
        // no line end or tab right after a line end).
        std::vector<std::string> model;
        ListingFields walker(line);
        for (std::string_view field; walker.next(field);) model.emplace_back(field);
        std::reverse(model.begin(), model.end());
        for (int n = static_cast<int>(random() % 3); n > 0 && !model.empty(); --n) {
            ASSERT_EQ(fields.popText(), model.back());
            model.pop_back();
        }
        for (int n = static_cast<int>(random() % 3); n > 0; --n) {
            const std::string& text = texts[random() % texts.size()];
            fields.pushText(text);
            model.push_back(text.substr(0, TokenMaxLength));
        }
        switch (random() % 4) {
            case 0:
                if (model.size() >= 2) {
                    fields.swapTop();
                    std::swap(model[model.size() - 1], model[model.size() - 2]);
                }
                break;
            case 1:
                fields.reverse();
                std::reverse(model.begin(), model.end());
                break;
            default:
                break;
        }
        ASSERT_EQ(fields.count(), static_cast<int>(model.size()));
        std::string expected;
        bool expectedLow = false;
        for (auto it = model.rbegin(); it != model.rend(); ++it) {
            if (it != model.rbegin()) expected += ';';
            expected += *it;
            expectedLow = expectedLow || it->find_first_of("\t\r\n") != std::string::npos;
        }
        std::string room(fields.writtenSizeBound(), '?');
        bool lowBytes = false;
        const char* end = fields.popAllInto(room.data(), lowBytes);
        EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())),
                  expected);
        EXPECT_EQ(lowBytes, expectedLow);
        EXPECT_TRUE(fields.empty());
    }
}

TEST(FieldStack, PushedNumbersReadAsPrintfWritesThem) {
    std::mt19937 random(3);
    std::vector<float> floats = {0.0f,
                                 -0.0f,
                                 3.8f,
                                 -3.8f,
                                 0.0000005f,
                                 0.0000015f,
                                 -0.0000004f,
                                 1e-45f,
                                 4294967296.0f,
                                 -4294967040.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 -std::numeric_limits<float>::quiet_NaN()};
    // Exact halves of a millionth (7812.5 and 23437.5 of them), rounded to even, and the
    // values of more than one integer digit, the largest float of whole units among them.
    floats.insert(floats.end(), {0.0078125f, 0.0234375f, -0.0234375f, 16777215.0f, 12.5f});
    // One and every millionth after it: each fraction's three digit pairs written once.
    constexpr int Millionths = 1000000;
    for (int n = 0; n < Millionths; ++n)
        floats.push_back(static_cast<float>(1.0 + static_cast<double>(n) / Millionths));
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(random());
        // Half of them of the sizes routes have.
        if (i % 2 == 0) bits = (bits & 0x807FFFFFu) | ((100u + bits % 60u) << 23);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        floats.push_back(value);
    }
    // glibc's printf writes a negative NaN as "-nan", mingw's as "nan"; the field stack writes
    // glibc's text on every system, so a NaN's sign is compared only where printf shows it.
    char negativeNan[16];
    std::snprintf(negativeNan, sizeof negativeNan, "%f", -std::numeric_limits<double>::quiet_NaN());
    const bool printfShowsTheSignOfNan = std::string(negativeNan) == "-nan";
    for (const float value : floats) {
        FieldStack fields;
        TokenStack tokens;
        fields.pushFloat(value);
        tokens.pushFloat(value);
        std::string fieldText = fields.popText();
        if (!printfShowsTheSignOfNan && fieldText == "-nan") fieldText = "nan";
        ASSERT_EQ(fieldText, tokens.popText()) << value;
    }
    for (const int value : {0, -1, 7, 25, INT_MAX, INT_MIN, 123456789, -987654321}) {
        FieldStack fields;
        TokenStack tokens;
        fields.pushDecimal(value);
        tokens.pushInt(value);
        EXPECT_EQ(fields.popText(), tokens.popText());
    }
}

// Pushed numbers stay numbers until their text is needed: popped as a number, a text or the top
// text, on their own or among loaded fields and pushed texts, they give what the token stack
// gives for the printed text.
TEST(FieldStack, PushedNumbersPopAsTheirPrintedText) {
    std::mt19937 random(19);
    const std::vector<float> floats = {0.0f,  -0.0f,          3.8f,   -2.5e-7f, 1234567.9f,
                                       1e30f, -4294967296.0f, 0.125f, 25.0f,    -0.0000015f};
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> values(random() % 4);
        for (std::string& value : values) value = AwkwardTexts[random() % AwkwardTexts.size()];
        const std::string line = fieldsLine(values);
        FieldStack fields;
        fields.loadFields(line);
        TokenStack tokens;
        readListingFields(line, tokens);
        for (int n = static_cast<int>(random() % 6); n > 0; --n) {
            switch (random() % 3) {
                case 0: {
                    const float value = floats[random() % floats.size()];
                    fields.pushFloat(value);
                    tokens.pushFloat(value);
                    break;
                }
                case 1: {
                    const int value = static_cast<int>(random());
                    fields.pushDecimal(value);
                    tokens.pushInt(value);
                    break;
                }
                default: {
                    const std::string& text = AwkwardTexts[random() % AwkwardTexts.size()];
                    fields.pushText(text);
                    tokens.pushText(text);
                    break;
                }
            }
        }
        SCOPED_TRACE(round);
        if (round % 4 == 0) {
            // Across to a token stack and back, in the same order.
            TokenStack across;
            fields.giveTokens(across);
            fields.takeTokens(across);
        }
        expectSamePops(fields, tokens, random);
    }
}

// The field walker gives a line's fields in the order the token stack pops them, on whole and
// on damaged lines.
TEST(ListingFields, WalksTheFieldsTheTokenStackPops) {
    std::mt19937 random(13);
    const std::string alphabet = std::string("\r\n\x1F\x1E !\"#0123abc;") + '\0' + "\xFF";
    for (int round = 0; round < 4000; ++round) {
        std::string line;
        // A line of one short field, which isSingleField has to tell.
        bool oneShortField = false;
        if (round % 2 == 0) {
            std::vector<std::string> values(random() % 7);
            for (std::string& value : values) value = AwkwardTexts[random() % AwkwardTexts.size()];
            line = fieldsLine(values);
            oneShortField = values.size() == 1 && values[0].size() < 100;
        } else {
            line.assign(random() % 40, ' ');
            for (char& c : line) c = alphabet[random() % alphabet.size()];
            if (random() % 2 == 0) line += "\r\n";
        }
        SCOPED_TRACE(line);
        TokenStack tokens;
        readListingFields(line, tokens);
        std::string_view single;
        if (ListingFields::isSingleField(line, single)) {
            ASSERT_EQ(tokens.count(), 1);
            EXPECT_EQ(single, tokens.top());
        } else {
            EXPECT_FALSE(oneShortField);
        }
        ListingFields fields(line);
        std::string_view field;
        // Some fields cut one by one, the rest written at once in every other round.
        const int cutFirst = static_cast<int>(random() % static_cast<unsigned>(tokens.count() + 1));
        for (int i = 0; i < cutFirst || (round % 4 < 2 && !tokens.empty()); ++i) {
            ASSERT_TRUE(fields.next(field));
            EXPECT_EQ(field, tokens.popText());
        }
        std::string expected;
        bool expectedLowBytes = false;
        while (!tokens.empty()) {
            const std::string text = tokens.popText();
            expected += ";" + text;
            for (const char c : text)
                expectedLowBytes =
                    expectedLowBytes || static_cast<unsigned char>(c) < LineEndOrTabBound;
        }
        std::string room(fields.bytesLeft() + 16, '?');
        bool lowBytes = false;
        const char* const end = fields.writeRest(room.data(), lowBytes);
        EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())),
                  expected);
        EXPECT_EQ(lowBytes, expectedLowBytes);
        EXPECT_FALSE(fields.next(field));
        EXPECT_FALSE(fields.next(field));
    }
}

// Whether a text is the "%d" form of a value, against printf's own text, and a field read
// without the stack as the token stack reads it (with whether it is the "%d" form of what it
// reads as).
TEST(FieldStack, ReadsAndTellsFieldsWithoutTheStack) {
    std::vector<std::string> texts = AwkwardTexts;
    for (const char* text : {"25", "-25", "-0", "00", "0", "1000000000", "-1000000000", "999999999",
                             "-999999999", "2147483647", "-2147483648", "12a", "1 "})
        texts.emplace_back(text);
    // Every one-byte text: a lone digit is read inline, its neighbours ('/', ':') and every
    // other byte the general way.
    for (int byte = 0; byte < 256; ++byte) texts.emplace_back(1, static_cast<char>(byte));
    // Digit texts of one to nine bytes (up to eight are read at once), with leading zeros, and
    // with one byte at each place that is no digit but close to one: its neighbours, a digit
    // with its high bit set, a space, a sign.
    for (std::size_t length = 1; length <= 9; ++length) {
        const std::string digits = std::string("907654321").substr(0, length);
        texts.push_back(digits);
        texts.push_back(std::string(length, '0'));
        texts.push_back("0" + digits.substr(1));
        for (std::size_t at = 0; at < length; ++at) {
            for (const char other : {'/', ':', '\xB5', ' ', '-', '+'}) {
                std::string text = digits;
                text[at] = other;
                texts.push_back(text);
            }
        }
    }
    std::mt19937 random(17);
    for (int i = 0; i < 2000; ++i) texts.push_back(std::to_string(static_cast<int>(random())));
    // Texts as a field holds them: at most TokenMaxLength characters.
    for (std::string& text : texts) text.resize(std::min(text.size(), TokenMaxLength));
    for (const std::string& text : texts) {
        TokenStack token;
        token.pushText(text);
        const int read = token.popInt(0);
        const int above = read == INT_MAX ? read : read + 1;
        const int below = read == INT_MIN ? read : read - 1;
        for (const int value : {read, above, below, 0, INT_MIN, INT_MAX}) {
            char printed[16];
            std::snprintf(printed, sizeof printed, "%d", value);
            EXPECT_EQ(isDecimalText(text, value), text == printed) << text << " " << value;
        }
        EXPECT_EQ(fieldInt(text, 5), text.empty() ? 5 : read) << text;
        const IntField intField = readIntField(text, 5);
        EXPECT_EQ(intField.value, text.empty() ? 5 : read) << text;
        char printedRead[16];
        std::snprintf(printedRead, sizeof printedRead, "%d", read);
        EXPECT_EQ(intField.printedAsRead, !text.empty() && text == printedRead) << text;
        token.pushText(text);
        const float value = token.popFloat(2.5f);
        const float field = fieldFloat(text, 2.5f);
        EXPECT_TRUE(field == value || (std::isnan(field) && std::isnan(value))) << text;
    }
}

// Decimal texts of every short form (an optional minus, digits with a point at each place, one
// byte near a digit or a point in each place) read as a field to the same float bits as the
// token stack reads them, -0 included.
TEST(FieldStack, ReadsDecimalFieldsToTheTokenStacksBits) {
    std::vector<std::string> texts;
    for (const char* digits : {"38", "907", "1234", "05", "00", "99999999", "1234567890123456"}) {
        const std::string all = digits;
        for (std::size_t point = 0; point <= all.size(); ++point) {
            const std::string text = all.substr(0, point) + "." + all.substr(point);
            for (const std::string& signed_ : {text, "-" + text, "--" + text}) {
                texts.push_back(signed_);
                for (std::size_t at = 0; at < signed_.size(); ++at)
                    for (const char other : {'/', ':', '.', '-', ' ', '\xB8', '\xAE'}) {
                        std::string changed = signed_;
                        changed[at] = other;
                        texts.push_back(changed);
                    }
            }
        }
    }
    for (const std::string& text : texts) {
        TokenStack token;
        token.pushText(text);
        const float expected = token.popFloat(2.5f);
        const float read = fieldFloat(text, 2.5f);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(expected))
            << text;
    }
}

TEST(FieldStack, TokensGoAcrossAndBackInTheirOrder) {
    TokenStack tokens;
    tokens.pushText("third");
    tokens.pushText(std::string(300, 'x'));
    tokens.pushText("first");
    FieldStack fields;
    fields.takeTokens(tokens);
    EXPECT_TRUE(tokens.empty());
    ASSERT_EQ(fields.count(), 3);
    EXPECT_EQ(fields.top(), "first");
    fields.pushText("zeroth");
    TokenStack back;
    back.pushText("below");
    fields.giveTokens(back);
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(back.popText(), "zeroth");
    EXPECT_EQ(back.popText(), "first");
    EXPECT_EQ(back.popText(), std::string(TokenMaxLength, 'x'));
    EXPECT_EQ(back.popText(), "third");
    EXPECT_EQ(back.popText(), "below");
}

}  // namespace
}  // namespace zendrik
