#include "randomizer/leading_value_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "listing/command_listing.h"
#include "listing/field_stack.h"
#include "listing/listing_lines.h"
#include "randomizer/listing_builder.h"

namespace zendrik {
namespace {

using testing::Line;
using testing::listingOf;

// Lines far enough apart to share a kept place must each give their own values, and a field that
// is there but empty reads as the default the reader gives, not as a value kept from before.
TEST(LeadingValueCache, GivesEachLineItsOwnValues) {
    std::vector<Line> lines;
    for (int i = 0; i < 600; ++i)
        lines.push_back(i % 2 == 0 ? Line{0, std::to_string(25 * i)}
                                   : Line{53, std::to_string(i % 16) + ";" + std::to_string(i) +
                                                  ".5;;" + std::to_string(i % 7)});
    lines.push_back({53, ";"});
    lines.push_back({54, "3"});
    lines.push_back({55, ""});
    const ListingLines listing(listingOf(lines));
    LeadingValueCache cache;
    // Twice over, in an order that makes lines 256 apart follow each other.
    for (int round = 0; round < 2; ++round) {
        for (int start = 0; start < 256; ++start) {
            for (int i = start; i < 600; i += 256) {
                LeadingValues& values = cache.of(listing, i);
                ASSERT_TRUE(values.has(0)) << i;
                if (i % 2 == 0) {
                    EXPECT_EQ(values.firstOr(-1), 25 * i) << i;
                    EXPECT_FALSE(values.has(1)) << i;
                    continue;
                }
                EXPECT_EQ(values.firstOr(-1), i % 16) << i;
                ASSERT_TRUE(values.has(3)) << i;
                EXPECT_FLOAT_EQ(values.secondOr(-1.0f), static_cast<float>(i) + 0.5f) << i;
                EXPECT_FLOAT_EQ(values.thirdOr(-2.0f), -2.0f) << i;
                EXPECT_EQ(values.fourthOr(-1), i % 7) << i;
            }
        }
    }
    LeadingValues& empty = cache.of(listing, 600);
    ASSERT_TRUE(empty.has(1));
    EXPECT_FALSE(empty.has(2));
    EXPECT_EQ(empty.firstOr(-1), -1);
    EXPECT_FLOAT_EQ(empty.secondOr(4.0f), 4.0f);
    LeadingValues& end = cache.of(listing, 601);
    EXPECT_TRUE(end.has(0));
    EXPECT_FALSE(end.has(1));
    EXPECT_EQ(end.firstOr(-1), 3);
    // A line of no fields, in the place of a line whose first two were read.
    (void)cache.of(listing, 602 - 256).firstOr(0);
    LeadingValues& none = cache.of(listing, 602);
    EXPECT_FALSE(none.has(0));
    EXPECT_FALSE(none.has(3));
}

bool sameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// A line's values read on a reset, of the usual form (read by their own short way) or damaged
// (long or cut-off lengths, zeros, CRs and LFs where lengths belong), are the fields ListingFields
// cuts from the line, read as the lookaheads read them, and the fields after them are the rest.
TEST(LeadingValues, ReadsTheFieldsListingFieldsCuts) {
    std::mt19937 random(17);
    const std::vector<std::string> texts = {"",     "0",        "7",         "-3",
                                            "25",   "12345678", "123456789", "3.8",
                                            "-0.5", "1e3",      "abc",       std::string(300, '4')};
    const std::string alphabet = std::string("\r\n\x1F\x1E !\"#0123abc;") + '\0' + "\xFF";
    for (int round = 0; round < 4000; ++round) {
        std::string line;
        if (round % 2 == 0) {
            TextBuffer text(1024);
            text.putChar(static_cast<unsigned char>(listingCodeByte(53)));
            for (int field = static_cast<int>(random() % 6); field > 0; --field)
                writeListingField(text, texts[random() % texts.size()]);
            if (random() % 4 != 0) text.putText("\r\n");
            line = std::string(text.text());
        } else {
            line.assign(random() % 30, ' ');
            for (char& c : line) c = alphabet[random() % alphabet.size()];
            if (random() % 2 == 0) line += "\r\n";
        }
        SCOPED_TRACE(::testing::PrintToString(line));
        ListingFields cutter(line);
        std::vector<std::string_view> cut;
        for (std::string_view field; cut.size() < LeadingValues::MaxFields && cutter.next(field);)
            cut.push_back(field);
        LeadingValues values;
        values.reset(line);
        for (int field = 0; field < LeadingValues::MaxFields; ++field)
            ASSERT_EQ(values.has(field), static_cast<std::size_t>(field) < cut.size()) << field;
        if (!cut.empty()) {
            EXPECT_EQ(values.firstOr(-7), cut[0].empty() ? -7 : fieldInt(cut[0], 0));
        }
        if (cut.size() > 1) {
            EXPECT_TRUE(sameFloat(values.secondOr(-3.0f), fieldFloat(cut[1], -3.0f)));
            EXPECT_EQ(values.secondIntOr(-2), fieldInt(cut[1], -2));
        }
        if (cut.size() > 2) {
            EXPECT_TRUE(sameFloat(values.thirdOr(-4.0f), fieldFloat(cut[2], -4.0f)));
        }
        if (cut.size() > 3) {
            EXPECT_EQ(values.fourthOr(-5), fieldInt(cut[3], -5));
        }
        ListingFields rest = values.fieldsAfterLeading();
        std::string_view field;
        std::string_view expected;
        while (cutter.next(expected)) {
            ASSERT_TRUE(rest.next(field));
            EXPECT_EQ(field, expected);
        }
        EXPECT_FALSE(rest.next(field));
    }
}

}  // namespace
}  // namespace zendrik
