/*
 * Turns the progress t of a tween, meant to run from 0 to 1, into an eased fraction of the way to
 * its end value. One switch picks the curve, and small helpers hold the shapes that several curves
 * share. The overshoot argument shapes the back curves and sets the number of flashes, while
 * period matters only to the elastic ones. Results may leave 0..1 on the back and elastic curves,
 * so callers must not assume a bounded fraction. Nothing is kept between calls.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

float Pow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) {
        r *= t;
    }
    return r;
}

float InPower(float t, int n) {
    return Pow(t, n);
}
float OutPower(float t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
float InOutPower(float t, int n) {
    return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1.0f - Pow(-2.0f * t + 2.0f, n) / 2.0f;
}

// Four parabolas that touch 1 where they join, with low points at 0, 0.75, 0.9375 and 0.984375.
// This depends on n being d squared: at t = 1 / d the first arc gives exactly n / (d * d) = 1.
// Changing one constant alone would make the curve jump.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Ramps back and forth between 0 and 1, 2n + 1 ramps over the warped time w, ending at 1.
float FlashRamps(float w, float overshoot) {
    if (w >= 1.0f) {
        return 1.0f;
    }
    // Rounded to a whole number and at least 1, so an overshoot of 0 still gives three ramps.
    int flashes = std::max(1, static_cast<int>(std::lround(overshoot)));
    float u = std::max(w, 0.0f) * static_cast<float>(2 * flashes + 1);
    int k = static_cast<int>(std::floor(u));
    float f = u - static_cast<float>(k);
    // Even ramps rise and odd ones fall; the last has the even index 2n, so the curve ends rising
    // to 1. With overshoot 2 there are five ramps: w = 0.25 gives u = 1.25, ramp 1, and a result
    // of 0.75.
    return k % 2 == 0 ? f : 1.0f - f;
}

}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot, float period) {
    switch (ease) {
        case Ease::Linear:
        case Ease::InternalCustom:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            // The power alone would give about 0.001 at t = 0, so the start is pinned to 0;
            // OutExpo pins its end for the same reason.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f || t >= 1.0f) {
                return t <= 0.0f ? 0.0f : 1.0f;
            }
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            // The floor at 0 keeps the square root real when t lies slightly outside its range.
            return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc:
            return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t))) / 2.0f
                            : (std::sqrt(std::max(0.0f, 1.0f - Pow(-2.0f * t + 2.0f, 2))) + 1.0f) / 2.0f;
        case Ease::InElastic: {
            if (t <= 0.0f || t >= 1.0f) {
                return t <= 0.0f ? 0.0f : 1.0f;
            }
            float s = period / 4.0f;
            return -std::pow(2.0f, 10.0f * (t - 1.0f)) * std::sin((t - 1.0f - s) * 2.0f * kPi / period);
        }
        // A decaying sine around 1, shifted by a quarter period so that it starts at 0. With
        // period 0.3, t = 0.15 overshoots to about 1.35 and t = 0.3 falls back to 0.875. The
        // period is a divisor and must not be 0.
        case Ease::OutElastic: {
            if (t <= 0.0f || t >= 1.0f) {
                return t <= 0.0f ? 0.0f : 1.0f;
            }
            float s = period / 4.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t <= 0.0f || t >= 1.0f) {
                return t <= 0.0f ? 0.0f : 1.0f;
            }
            float p = period * 1.5f;
            float s = p / 4.0f;
            // Recentred to run from -1 to 1: the wave grows up to u = 0, where both branches give
            // 0.5, and decays after it.
            float u = 2.0f * t - 1.0f;
            float wave = std::sin((u - s) * 2.0f * kPi / p);
            return u < 0.0f ? -0.5f * std::pow(2.0f, 10.0f * u) * wave
                            : 0.5f * std::pow(2.0f, -10.0f * u) * wave + 1.0f;
        }
        case Ease::InBack:
            // Dips below 0 before rising: overshoot 1.5 at t = 0.5 gives 0.3125 - 0.375 = -0.0625.
            // An overshoot of 0 leaves a plain cubic.
            return (overshoot + 1.0f) * t * t * t - overshoot * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (overshoot + 1.0f) * u * u * u + overshoot * u * u;
        }
        case Ease::InOutBack: {
            float c = overshoot * 1.525f;
            return t < 0.5f ? (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                            : (Pow(2.0f * t - 2.0f, 2) * ((c + 1.0f) * (2.0f * t - 2.0f) + c) + 2.0f) / 2.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
        case Ease::Flash:
            return FlashRamps(t, overshoot);
        // The flash variants warp only the time; squaring t makes the first ramps long and the
        // last ones short.
        case Ease::InFlash:
            return FlashRamps(t * t, overshoot);
        case Ease::OutFlash:
            return FlashRamps(1.0f - (1.0f - t) * (1.0f - t), overshoot);
        case Ease::InOutFlash:
            return FlashRamps(InOutPower(t, 2), overshoot);
        // Already at the end value for every t, so there is no gradual change.
        case Ease::InternalZero:
            return 1.0f;
        case Ease::Unset:
        default:
            return OutPower(t, 2);
    }
}

}  // namespace engine
