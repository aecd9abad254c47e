// The in-place shuffle: exact draw counts, the order of its draws, and a uniform spread of orders.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "foundation/Shuffle.h"
#include "support/TestWorld.h"

namespace Extension = bulwark::foundation::Extension;
namespace ListExtensions = bulwark::foundation::ListExtensions;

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

// The order of the draws is part of the contract: a seed and a list always give the same order, so a
// replay shuffles as the recorded run did.
TEST_F(ShuffleTest, DrawsFromTheFrontInOrderAsTheSameDrawsMadeByHand) {
    const std::vector<int> original{10, 11, 12, 13, 14, 15, 16};
    const int n = static_cast<int>(original.size());
    world().random().Seed(99);
    std::vector<int> byHand = original;
    for (int i = 0; i + 1 < n; ++i) {
        int j = Random::Range(i, n);
        std::swap(byHand[static_cast<size_t>(i)], byHand[static_cast<size_t>(j)]);
    }
    ASSERT_NE(byHand, original);

    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "Extension::Shuffle" : "ListExtensions::Shuffle");
        world().random().Seed(99);
        std::vector<int> list = original;
        if (form == 0) {
            Extension::Shuffle(list);
        } else {
            ListExtensions::Shuffle(list);
        }
        EXPECT_EQ(list, byHand);
    }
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
