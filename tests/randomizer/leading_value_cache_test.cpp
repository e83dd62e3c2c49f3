#include "randomizer/leading_value_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace zendrik
