#pragma once
// An animation clip: curves that move the objects of a character or a screen
// over time, and events that call operations at given times. A clip is a
// shared asset: its curves name objects by their path below the animator's
// object, so one clip drives every character built from the same rig.
//
// The file format (content/assets/animation/<name>.asset.json):
//
//   {
//     "type": "AnimationClip",
//     "length": 1.0,                 seconds, >= 0 (0 is a still pose)
//     "loop": true,                  a looping clip starts again at 0 after `length`
//     "curves": [
//       {"path": "Hips/LeftUpperLeg",           "" is the animator's own object
//        "property": "LocalRotation",           see AnimationProperty below
//        "interpolation": "Smooth",             Linear (default), Smooth or Step
//        "keys": [{"time": 0, "value": [25, 0, 0]},
//                 {"time": 0.5, "value": [-25, 0, 0]},
//                 {"time": 1, "value": [25, 0, 0]}]}
//     ],
//     "events": [
//       {"time": 1.0, "call": "SetShown"},
//       {"time": 0.25, "call": "Footstep", "arg": 1}
//     ]
//   }
//
// Key values by property (times in seconds, non-decreasing, within [0, length]):
//   LocalPosition, LocalScale   [x, y, z]
//   LocalRotation               [x, y, z] Euler degrees (applied z, then x, then y), interpolated as
//                               rotations (the shorter way between neighbouring keys)
//   Active                      true / false (always steps)
//   AnchoredPosition, SizeDelta [x, y] of the object's RectTransform, canvas units
//   Color                       [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB[AA]", of its first Graphic
//   Alpha                       a number in 0..1: the alpha of its first Graphic's colour
//   GroupAlpha                  a number in 0..1: the alpha of its InterfaceGroup (a whole panel fades)
// Before the first key a curve holds the first value, after the last key the last value.
// Interpolation between a key and the next: Linear at constant speed; Smooth eases out of the key and
// into the next (zero speed at both, as a pendulum at its turning points); Step holds the key's value
// until the next key.
//
// Events: at `time` (seconds, within [0, length]) the animator calls the operation `call` on every
// component of its own scene object that has an operation of that name, as an authored callback entry
// would; "Type.Operation" limits the call to components of that registered type. `arg` is the optional
// fixed argument (true/false, a number or a string). An event fires once each time play passes its time,
// also when one frame passes over it, and once per pass of a looping clip.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Asset.h"
#include "platform/math/Quaternion.h"

namespace engine {

/// What a curve writes on the object at its path.
enum class AnimationProperty {
    LocalPosition,     ///< the transform's local position, 3 values
    LocalRotation,     ///< the transform's local rotation, authored as 3 Euler degrees
    LocalScale,        ///< the transform's local scale, 3 values
    Active,            ///< the object's own active flag, 1 value (true/false)
    AnchoredPosition,  ///< the RectTransform's anchored position, 2 values
    SizeDelta,         ///< the RectTransform's size delta, 2 values
    Color,             ///< the first Graphic's colour, 4 values
    Alpha,             ///< the alpha of the first Graphic's colour, 1 value
    GroupAlpha,        ///< the alpha of the object's InterfaceGroup, 1 value
};

/// How a curve moves from one key to the next.
enum class KeyInterpolation {
    Linear,  ///< constant speed
    Smooth,  ///< eases out of the key and into the next
    Step,    ///< holds the key's value until the next key
};

/// Number of values a key of `property` carries (3 for a rotation: its Euler degrees).
int ValueCount(AnimationProperty property);

/// 1 to 4 numbers as authored in animation assets: a number, true/false (1/0), a list of numbers, or a
/// colour string "#RRGGBB[AA]".
struct AnimationValue {
    std::array<float, 4> values{};
    /// How many of `values` were authored, 0..4.
    int count = 0;

    static AnimationValue Of(float x) { return {{x, 0, 0, 0}, 1}; }
    static AnimationValue Of(float x, float y) { return {{x, y, 0, 0}, 2}; }
    static AnimationValue Of(float x, float y, float z) { return {{x, y, z, 0}, 3}; }
    static AnimationValue Of(float x, float y, float z, float w) { return {{x, y, z, w}, 4}; }
};

/// One key of a curve.
struct AnimationKey {
    /// Seconds from the start of the clip, within [0, length].
    float time = 0.0f;
    AnimationValue value;
};

/// One animated property of one object below the animator.
struct AnimationCurve {
    /// Names of objects from the animator's object down, separated by '/'; "" is the animator's object.
    std::string path;
    AnimationProperty property = AnimationProperty::LocalPosition;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    /// In time order.
    std::vector<AnimationKey> keys;
};

/// The optional fixed argument of an event.
struct EventArgument {
    enum class Kind { None, Bool, Number, String };
    Kind kind = Kind::None;
    bool flag = false;
    double number = 0.0;
    std::string text;
};

/// A call at a time of the clip.
struct AnimationEvent {
    /// Seconds from the start of the clip, within [0, length].
    float time = 0.0f;
    /// "Operation", or "Type.Operation" to call only components of that type.
    std::string call;
    EventArgument arg;
};

/// A pose value being sampled or blended: up to 4 floats (a rotation is a quaternion x, y, z, w).
struct PoseValue {
    std::array<float, 4> v{};
};

class AnimationClip : public Asset {
public:
    /// Seconds, >= 0.
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    /// In any order.
    std::vector<AnimationEvent> events;

    /// The first problem with the authored data, as a JSON location ("/curves/2/keys/1/value") and what is
    /// wrong there; an empty problem when all is well.
    struct Problem {
        std::string location;
        std::string text;
    };
    Problem Validate() const;
    /// Checks the authored data (a bad clip is a content error) and prepares it for sampling.
    void OnLoaded() override;

    /// Call after changing curves in code once the clip has been sampled.
    void Changed() { prepared_ = false; }

    /// Samples curve `index` at `seconds` (clamped to the keys): positions, scales and the like as their
    /// values, rotations as a quaternion in v[0..3], Active as 1 or 0.
    PoseValue SampleCurve(size_t index, float seconds) const;

private:
    // Rotation keys converted to quaternions once, each in the hemisphere of the one before so that a
    // segment turns the shorter way, with the angle of each segment for a slerp that needs no acos.
    struct RotationKeys {
        std::vector<Quaternion> keys;
        std::vector<float> angle;        // per segment, radians
        std::vector<float> inverseSine;  // 1 / sin(angle); 0 for nearly equal keys (lerped)
    };
    void Prepare() const;
    mutable bool prepared_ = false;
    mutable std::vector<RotationKeys> rotations_;  // per curve; empty unless LocalRotation
};

}  // namespace engine

namespace engine::content {

template <>
struct FieldTraits<AnimationValue> {
    static void Read(AnimationValue& value, const Json& j, ReadContext& c);
    static void Write(const AnimationValue& value, Json& j);
    static void Remap(AnimationValue&, const RemapContext&) {}
};

template <>
struct FieldTraits<EventArgument> {
    static void Read(EventArgument& value, const Json& j, ReadContext& c);
    static void Write(const EventArgument& value, Json& j);
    static void Remap(EventArgument&, const RemapContext&) {}
};

}  // namespace engine::content
