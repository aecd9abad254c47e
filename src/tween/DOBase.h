#pragma once
// Tween steps: authored assets that each build one tween on a target handed to
// them at play time, with the timing settings every step shares (delay, ease,
// loop count and loop kind). DOTweener components and DOSequence assets play them.
//
//   DOBase            timing settings; PlayTween
//   +- DOTimed        Duration (never played itself)
//   |  +- DOTransform      steps on a scene transform (DOSteps.h)
//   |  +- DORectTransform  steps on a layout rectangle (DOSteps.h)
//   +- DOSequence     a list of entries (DOSequence.h)

#include <cstdint>

#include "platform/core/Asset.h"
#include "platform/math/Vector.h"
#include "platform/tween/MotionTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace bulwark::tween {

/// Which axes of a selective vector keep the start value; a flag set stored as its number.
enum class ToType : int32_t { None = 0, ToX = 2, ToY = 4, ToZ = 8 };
constexpr ToType operator|(ToType a, ToType b) {
    return static_cast<ToType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(ToType set, ToType flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}

/// How the movement steps use their end value. Any other number builds the plain tween.
enum class DOType : int32_t { Default = 0, Punch = 1, Shake = 2 };

/// An authored 2D end value whose flagged axes keep the target's current value.
struct SelectiveVector2 {
    tween::ToType ToType = tween::ToType::None;
    float x = 0.0f;
    float y = 0.0f;

    bool HasToX() const { return HasFlag(ToType, tween::ToType::ToX); }
    bool HasToY() const { return HasFlag(ToType, tween::ToType::ToY); }
    /// Per axis: `defaultVector`'s component when the axis is flagged, else the authored one.
    engine::Vector2 GetValue(engine::Vector2 defaultVector) const {
        return {HasToX() ? defaultVector.x : x, HasToY() ? defaultVector.y : y};
    }
};

/// The same in three dimensions.
struct SelectiveVector3 {
    tween::ToType ToType = tween::ToType::None;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool HasToX() const { return HasFlag(ToType, tween::ToType::ToX); }
    bool HasToY() const { return HasFlag(ToType, tween::ToType::ToY); }
    bool HasToZ() const { return HasFlag(ToType, tween::ToType::ToZ); }
    engine::Vector3 GetValue(engine::Vector3 defaultVector) const {
        return {HasToX() ? defaultVector.x : x, HasToY() ? defaultVector.y : y,
                HasToZ() ? defaultVector.z : z};
    }
};

class DOBase : public engine::Asset {
public:
    /// Start delay in seconds.
    float Delay = 0.0f;
    /// Easing curve; unset gives a single step the engine's default ease and a sequence linear easing.
    engine::Ease Ease = engine::Ease::Unset;
    /// Cycles: 0 counts as 1; -1 and below loop endlessly.
    int32_t LoopCount = 0;
    engine::LoopType LoopType = engine::LoopType::Restart;

    /// Builds this step's tween on `component` (a scene object or a component) and applies the timing
    /// settings. The tween is live and starts at the engine's next tween update; nullptr when the step
    /// has nothing to play on. Attach callbacks after this returns: the timing settings clear them.
    engine::TweenPtr PlayTween(engine::Object* component);

protected:
    /// Builds the step's tween for `component`, without the timing settings.
    virtual engine::TweenPtr Prepare(engine::Object* component) = 0;
    /// The parameter set of the timing settings.
    engine::TweenParams GetTweenParams() const;

private:
    /// Kills every tween of `component` without completing it, then plays this step on it (an editor aid).
    void TestPlay(engine::Object* component);
    friend void RegisterTweenTypes();
};

/// A step with a duration of its own: the base of every step except sequences.
class DOTimed : public DOBase {
public:
    /// Seconds.
    float Duration = 0.0f;

protected:
    /// Fails: this intermediate kind is never played itself.
    engine::TweenPtr Prepare(engine::Object* component) override;
};

/// A step on a scene transform. Accepts a scene object or any of its components.
class DOTransform : public DOTimed {
protected:
    engine::TweenPtr Prepare(engine::Object* component) final;
    /// Builds the tween on `target()`, which is there when this runs.
    virtual engine::TweenPtr Prepare() = 0;
    /// The transform of the last play; nullptr when it had none or it is gone.
    engine::Transform* target() const { return _target.get(); }

    engine::TransformHandle _target;
};

/// A step on a layout rectangle. Accepts the RectTransform, or a scene object (or component) that has one.
class DORectTransform : public DOTimed {
protected:
    engine::TweenPtr Prepare(engine::Object* component) final;
    virtual engine::TweenPtr Prepare() = 0;
    engine::RectTransform* target() const { return _target.get(); }

    engine::ObjectHandle<engine::RectTransform> _target;
};

}  // namespace bulwark::tween
