/*
 * Checks that seeded random ranges stay within their bounds, repeat for the same seed, and return
 * the lower end when empty or reversed.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/common/Random.h"

using game::Random;

TEST(RandomTest, RangesStayInsideAndTheSameSeedRepeats) {
    Random::Seed(5);
    std::vector<float> first;
    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        const float f = Random::Range(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.0f);
        first.push_back(f);
        const int n = Random::Range(3, 7);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 7) << "the upper end of an int range is never drawn";
        ints.insert(n);
    }
    EXPECT_EQ(ints, (std::set<int>{3, 4, 5, 6}));

    Random::Seed(5);
    for (float f : first) {
        ASSERT_EQ(Random::Range(-2.5f, 4.0f), f);
        // Draws and drops an int so that each float comes at the same place in the sequence as in
        // the first pass.
        Random::Range(3, 7);
    }
}

TEST(RandomTest, EmptyRangesGiveTheirLowerEnd) {
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}
