// The level map's legend: a reader tells every kind of mark apart by its colour.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LevelMap.h"

namespace {

TEST(LevelMapLegend, EveryKeyHasAColourOfItsOwn) {
    const std::vector<app::MapKey> keys = app::MapLegend();
    ASSERT_GE(keys.size(), 9u);
    for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            const engine::Color a = keys[i].color;
            const engine::Color b = keys[j].color;
            const float apart = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
            EXPECT_GT(apart, 0.3f) << keys[i].name << " and " << keys[j].name << " look alike";
        }
    }
}

}  // namespace
