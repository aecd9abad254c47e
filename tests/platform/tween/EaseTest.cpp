// Eases: every kind starts at 0 and ends at 1, and sample points match the curves' formulas.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

using namespace engine;

namespace {

// Checks the ease evaluator as a plain function of an ease and a time from 0 to 1, with no tween
// or world involved. One test pins both end points of the numbered eases, another compares inner
// points with formulas written out by hand. The rest cover numbers without a curve of their own
// and the curves that leave the range between 0 and 1.
constexpr float kPi = 3.14159265358979323846f;

TEST(EaseTest, EveryKindRunsFromZeroToOne) {
    // The loop goes by number, so its upper bound has to grow when an ease is added after 35.
    for (int n = 1; n <= 35; ++n) {
        Ease e = static_cast<Ease>(n);
        EXPECT_NEAR(EvaluateEase(e, 0.0f), 0.0f, 1e-5f) << "ease " << n;
        EXPECT_NEAR(EvaluateEase(e, 1.0f), 1.0f, 1e-5f) << "ease " << n;
    }
}

TEST(EaseTest, SamplePointsMatchTheirFormulas) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // EvaluateEase is called without an overshoot, so the Back rows use the same default constant.
    // InBack at 0.5 then comes to (1 - c1) / 8.
    const float c1 = kDefaultOvershoot;
    // In-out eases have a formula for each half: InOutQuad gives 2 * 0.25^2 = 0.125 at 0.25 and 1
    // - 2 * 0.25^2 = 0.875 at 0.75. InBounce is OutBounce mirrored, so its value at 0.2 is 1 minus
    // OutBounce at 0.8. For Flash, 0.3 is 1.5 ramps, half-way down the second, hence 0.5.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(kPi / 4.0f)},
        {Ease::OutSine, 0.25f, std::sin(kPi / 8.0f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::cos(kPi * 0.25f)) / 2.0f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 4.0f * 0.25f * 0.25f * 0.25f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 1.0f - std::pow(0.5f, 4.0f) / 2.0f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 16.0f * std::pow(0.25f, 5.0f)},
        {Ease::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
        {Ease::OutExpo, 0.5f, 1.0f - std::pow(2.0f, -5.0f)},
        {Ease::InOutExpo, 0.25f, std::pow(2.0f, -5.0f) / 2.0f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) / 2.0f},
        {Ease::InElastic, 0.5f, -std::pow(2.0f, -5.0f) * std::sin((-0.5f - 0.075f) * 2.0f * kPi / 0.3f)},
        {Ease::OutElastic, 0.5f,
         std::pow(2.0f, -5.0f) * std::sin((0.5f - 0.075f) * 2.0f * kPi / 0.3f) + 1.0f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, (c1 + 1.0f) * 0.125f - c1 * 0.25f},
        {Ease::OutBack, 0.5f, 1.0f + (c1 + 1.0f) * -0.125f + c1 * 0.25f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
        {Ease::OutBounce, 0.5f, 7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f},
        {Ease::InBounce, 0.2f, 1.0f - (7.5625f * std::pow(0.8f - 2.25f / 2.75f, 2.0f) + 0.9375f)},
        {Ease::InOutBounce, 0.5f, 0.5f},
        // Flash: 2n + 1 ramps (n = overshoot rounded = 2), up, down, up, down, up.
        {Ease::Flash, 0.1f, 0.5f},
        {Ease::Flash, 0.3f, 0.5f},
        {Ease::Flash, 0.4f, 0.0f},
        {Ease::InFlash, 0.5f, 0.75f},   // warped time 0.25: 1.25 ramps
        {Ease::OutFlash, 0.5f, 0.25f},  // warped time 0.75: 3.75 ramps
        {Ease::InOutFlash, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-4f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    }
}

TEST(EaseTest, UnsetAndUnknownNumbersUseTheDefaultEase) {
    for (float t : {0.2f, 0.5f, 0.9f}) {
        EXPECT_FLOAT_EQ(EvaluateEase(Ease::Unset, t), EvaluateEase(kDefaultEase, t));
        EXPECT_FLOAT_EQ(EvaluateEase(static_cast<Ease>(99), t), EvaluateEase(kDefaultEase, t));
    }
}

TEST(EaseTest, BackAndElasticLeaveTheRangeOnTheWay) {
    // An OutElastic time of 0.1 gives 1 + 0.5 * sin(30 degrees) = 1.25, so callers must not expect
    // results to stay between 0 and 1.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.1f), 1.0f);
}

}  // namespace
