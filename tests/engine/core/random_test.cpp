// Seeded draws are pinned to known values: the same on every platform and library (the browser
// build runs this test too), so a seeded run replays identically everywhere.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {

TEST(Random, SeededDrawsAreTheSameEverywhere) {
    std::mt19937 dice(7);
    std::vector<int> rolls;
    for (int i = 0; i < 6; ++i) rolls.push_back(zq::UniformInt(dice, 1, 6));
    EXPECT_EQ(rolls, (std::vector<int>{4, 5, 2, 3, 2, 4}));

    std::mt19937 unit(7);
    EXPECT_DOUBLE_EQ(zq::UniformUnit(unit), 0.076308289373957172);
    EXPECT_DOUBLE_EQ(zq::UniformUnit(unit), 0.77991879224011462);

    std::mt19937_64 wide(1);
    EXPECT_EQ(zq::UniformInt<uint64_t>(wide, 0, ~0ull), 13504165975726553678ull);

    std::mt19937 ring(3);
    EXPECT_FLOAT_EQ(zq::UniformReal(ring, -1.0f, 1.0f), 0.101595804f);
    EXPECT_FLOAT_EQ(zq::UniformReal(ring, -1.0f, 1.0f), 0.416295648f);
}

TEST(Random, DrawsStayInTheirRange) {
    std::mt19937 e(1);
    EXPECT_EQ(zq::UniformInt(e, 5, 5), 5);
    EXPECT_EQ(zq::UniformInt(e, 5, 2), 5);  // an empty range gives its low end
    bool seen[3] = {};
    for (int i = 0; i < 300; ++i) {
        const int v = zq::UniformInt(e, -1, 1);
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 1);
        seen[v + 1] = true;
        const float f = zq::UniformReal(e, 0.0f, 0.5f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 0.5f);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

}  // namespace
