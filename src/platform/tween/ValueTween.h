#pragma once
// A tween of one value through a getter and a setter: float, int, Vector2/3/4
// or Color. The start value is read when the first cycle begins (so a tween in
// a sequence starts from where earlier steps left the target), unless a
// "from" value was set when the tween was built.

#include <cmath>
#include <functional>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

namespace engine {

/// Interpolation and snapping of a tweenable value type.
template <class T>
struct TweenValue {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Snap(const T& v) { return v; }
};
template <>
struct TweenValue<float> {
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Snap(float v) { return std::round(v); }
};
template <>
struct TweenValue<int> {
    static int Lerp(int a, int b, float t) {
        return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
    }
    static int Snap(int v) { return v; }
};
template <>
struct TweenValue<Vector2> {
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Snap(Vector2 v) { return {std::round(v.x), std::round(v.y)}; }
};
template <>
struct TweenValue<Vector3> {
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
};
template <>
struct TweenValue<Vector4> {
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
    static Vector4 Snap(Vector4 v) {
        return {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)};
    }
};
template <>
struct TweenValue<Color> {
    static Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }
    static Color Snap(Color v) { return v; }
};

template <class T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    /// Rounds every shown value to whole numbers.
    ValueTween& SetSnapping(bool snapping) {
        snapping_ = snapping;
        return *this;
    }
    /// Reversed "from" tween: the target jumps to the end value now and tweens back to the value it has.
    ValueTween& From() {
        PrepareFrom();
        T now = getter_();
        start_ = end_;
        end_ = now;
        fromFixed_ = true;
        Show(start_);
        return *this;
    }
    /// "From" tween from a given value: the target takes `from` now and tweens to the end value.
    ValueTween& From(const T& from) {
        PrepareFrom();
        start_ = from;
        fromFixed_ = true;
        Show(start_);
        return *this;
    }

    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

protected:
    void Startup() override {
        if (!fromFixed_) {
            start_ = getter_();
        }
    }
    void ContinueFromTarget() override {
        T change = end_ - start_;
        start_ = getter_();
        end_ = start_ + change;
    }
    /// Runs before a "from" value is shown: reads what the shown values are relative to.
    virtual void PrepareFrom() {}
    void Render(float position, bool /*fireInner*/) override {
        Show(TweenValue<T>::Lerp(start_, end_, position));
    }
    void Show(const T& value) { setter_(snapping_ ? TweenValue<T>::Snap(value) : value); }

    Getter getter_;
    Setter setter_;
    T start_{};
    T end_{};
    bool snapping_ = false;
    bool fromFixed_ = false;
};

}  // namespace engine
