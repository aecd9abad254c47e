// Extension::RandomIndex: one draw picks among the values of [start, end] that are not excluded, as if
// they were listed in order, but without listing them.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "foundation/Extension.h"
#include "support/TestWorld.h"

namespace Extension = bulwark::foundation::Extension;

using namespace engine;

namespace {

using RandomIndexTest = testing_support::WorldTest;

// The pick a listing of the candidates would make with the same draw.
int32_t ListedPick(int32_t start, int32_t end, const std::vector<int32_t>& exclude) {
    std::vector<int32_t> candidates;
    // The counter is 64 bits wide, so adding one to it cannot overflow when end is INT_MAX and the
    // loop still stops.
    for (int64_t v = start; v <= end; ++v) {
        // Membership is all that counts, so repeated or out-of-range exclusions change nothing: 0
        // to 9 without {4, 4, 5} leaves eight candidates, and draw 4 picks 6.
        if (std::find(exclude.begin(), exclude.end(), v) == exclude.end()) {
            candidates.push_back(static_cast<int32_t>(v));
        }
    }
    return candidates.at(static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size()))));
}

TEST_F(RandomIndexTest, PicksWhatAListingOfTheCandidatesWouldPickWithTheSameDraw) {
    const struct {
        const char* name;
        int32_t start;
        int32_t end;
        std::vector<int32_t> exclude;
    } cases[] = {
        {"nothing excluded", 0, 9, {}},
        {"one value", 5, 5, {}},
        {"excluded ends", 0, 9, {0, 9}},
        {"excluded values outside the range", 0, 9, {-1, 10, 3}},
        {"the same value excluded twice", 0, 9, {4, 4, 5}},
        {"excluded out of order", -5, 5, {3, -4, 0, -5}},
        {"all but one excluded", 1, 4, {1, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            world().random().Seed(seed);
            int32_t expected = ListedPick(c.start, c.end, c.exclude);
            // Seeding again rewinds the generator, so the call under test gets the very draw the
            // listing used.
            world().random().Seed(seed);
            EXPECT_EQ(Extension::RandomIndex(c.start, c.end, c.exclude), expected);
            // ListedPick drew too, yet the count is 1, because Seed also restarts the count.
            EXPECT_EQ(Random::DrawCount(), 1u);
        }
    }
}

TEST_F(RandomIndexTest, TheWholeIntegerRangeNeedsNoList) {
    for (int i = 0; i < 100; ++i) {
        int32_t v = Extension::RandomIndex(0, INT_MAX, {0, INT_MAX});
        EXPECT_GT(v, 0);
        EXPECT_LT(v, INT_MAX);
        // This range holds 2^32 values, one more than 32 bits can count. The result is ignored;
        // the call must only return and use one draw.
        Extension::RandomIndex(INT_MIN, INT_MAX, {});
    }
    // Two calls in each of 100 passes, at one draw each.
    EXPECT_EQ(Random::DrawCount(), 200u);
}

TEST_F(RandomIndexTest, NoCandidateIsAnError) {
    // The two ways to run out: every value excluded, and a range whose start lies past its end.
    EXPECT_THROW(Extension::RandomIndex(0, 1, {0, 1}), std::out_of_range);
    EXPECT_THROW(Extension::RandomIndex(3, 2, {}), std::out_of_range);
}

}  // namespace
