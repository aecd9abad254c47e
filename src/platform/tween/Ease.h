#pragma once
// Easing curves. The numbers are stored in authored data, so they never change:
// 0 unset, 1 linear, 2..31 the Penner family (sine, quad, cubic, quart, quint,
// expo, circ, elastic, back, bounce; each in, out, in-out), 32..35 the flash
// kinds, 36 and 37 internal.

#include <cstdint>

namespace engine {

enum class Ease : int32_t {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
    InternalZero = 36,    ///< always at the end (zero-length tweens)
    InternalCustom = 37,  ///< reserved for a custom curve; evaluates as linear
};

/// The ease a single tween uses when its ease is unset.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// Overshoot of the back eases, and the flash count of the flash eases (rounded, at least 1).
inline constexpr float kDefaultOvershoot = 1.70158f;
/// Period of the elastic eases, as a fraction of the tween (the in-out form uses 1.5 times it).
inline constexpr float kDefaultPeriod = 0.3f;

/// Eased progress for linear progress `t` in [0, 1]. 0 maps to 0 and 1 maps to 1 for every kind
/// except InternalZero; back and elastic leave [0, 1] on the way. Unset and unknown numbers evaluate
/// as kDefaultEase.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = kDefaultPeriod);

}  // namespace engine
