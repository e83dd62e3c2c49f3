#include <gtest/gtest.h>

#include "include_stage_fixture.h"

namespace zendrik::testing {
namespace {

using SubstitutionTest = IncludeMacroStageTest;

TEST_F(SubstitutionTest, Substitutions) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"$Sub(2)=a;b\n@Rail($Sub(2))\n", "@Rail(a;b)\n"},  // the ending line feed goes too
        {"$Sub(2)=a;b,\n@Rail($Sub(2))\n", "\n@Rail(a;b)\n"},
        {"x$Sub(40)y", "xy"},
        {"$Sub(1)=first,$Sub(1)=second,$Sub(1) $Sub(3)|", "second |"},
        {"Text($Chr(65))", "Text($Chr(65))"},
        {"cost $ 5", "cost $ 5"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(run(c.text, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST_F(SubstitutionTest, RandomSubstitutionFollowsTheGenerator) {
    for (std::uint32_t seed : {5u, 77u, 31337u}) {
        env.random.seed(seed);
        ReferenceGenerator reference{seed};
        const int first = 1 + reference.next() % 5;
        const long long wide = -2147483648LL + reference.next();
        std::string out;
        EXPECT_TRUE(run("@Height($Rnd(5;1)) $rnd( -2147483648 ; 2147483647 )", out));
        EXPECT_EQ(out, "@Height(" + std::to_string(first) + ") " + std::to_string(wide));
    }
}

}  // namespace
}  // namespace zendrik::testing
