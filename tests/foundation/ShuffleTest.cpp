// The in-place shuffle: exact draw counts and a uniform spread of orders.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "foundation/Shuffle.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

using ShuffleTest = testing_support::WorldTest;

TEST_F(ShuffleTest, ConsumesExactlyOneDrawLessThanTheLength) {
    for (int n : {0, 1, 2, 5, 17}) {
        SCOPED_TRACE(n);
        std::vector<int> list(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            list[static_cast<size_t>(i)] = i;
        }
        uint64_t before = Random::DrawCount();
        Extension::Shuffle(list);
        EXPECT_EQ(Random::DrawCount() - before, static_cast<uint64_t>(std::max(0, n - 1)));
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
        }
    }
}

TEST_F(ShuffleTest, SameGeneratorStateGivesTheSameOrderInBothForms) {
    std::vector<int> a{0, 1, 2, 3, 4, 5};
    std::vector<int> b = a;
    world().random().Seed(99);
    Extension::Shuffle(a);
    world().random().Seed(99);
    ListExtensions::Shuffle(b);
    EXPECT_EQ(a, b);
}

TEST_F(ShuffleTest, EveryOrderOfThreeIsEquallyLikely) {
    std::map<std::vector<char>, int> seen;
    const int rounds = 60000;
    for (int r = 0; r < rounds; ++r) {
        std::vector<char> list{'a', 'b', 'c'};
        Extension::Shuffle(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        EXPECT_NEAR(count, rounds / 6, rounds / 60);  // within 10% of the fair share
    }
}

TEST_F(ShuffleTest, TwoElementsSwapAboutHalfTheTime) {
    int swapped = 0;
    for (int r = 0; r < 20000; ++r) {
        std::vector<int> list{1, 2};
        Extension::Shuffle(list);
        swapped += list[0] == 2 ? 1 : 0;
    }
    EXPECT_NEAR(swapped, 10000, 500);
}

}  // namespace
