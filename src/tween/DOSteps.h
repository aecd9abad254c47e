#pragma once
// The concrete tween steps: six on a scene transform (move, rotate, scale,
// jump, look-at, path) and two on a layout rectangle (anchored move, size).
// Each reads its start value from the target, works out the end value with its
// selective vector, and builds one tween over Duration seconds.

#include <vector>

#include "platform/math/Color.h"
#include "tween/DOBase.h"

namespace bulwark::tween {

/// Position: a move, a punch or a shake of the local position.
class DOMover : public DOTransform {
public:
    SelectiveVector3 TargetPosition;
    DOType Type = DOType::Default;
    /// Punch and shake: how many times it vibrates.
    int32_t Vibrato = 10;
    /// Punch: how far it swings back past the start (0 to the start only, 1 a full swing).
    int32_t Elasticity = 1;
    /// Shake: how random the direction is, in degrees (0..180).
    float Randomness = 90.0f;
    /// Shake: fades out over the duration.
    bool Fadeout = true;
    /// Plays from a value to the end value instead of to it.
    bool From = false;
    /// With From: start at FromPosition (set at once) instead of going back to the current position.
    bool SetFromPosition = false;
    engine::Vector3 FromPosition{};
    /// Local position (relative to the parent) instead of world position.
    bool IsLocal = false;
    /// Rounds to whole units.
    bool SnapValues = false;

protected:
    engine::TweenPtr Prepare() override;
};

/// Rotation to Euler angles (degrees), or a punch or shake of the local rotation.
class DORotator : public DOTransform {
public:
    SelectiveVector3 TargetRotation;
    DOType Type = DOType::Default;
    int32_t Vibrato = 10;
    int32_t Elasticity = 1;
    float Randomness = 90.0f;
    bool Fadeout = true;
    engine::RotateMode RotateMode = engine::RotateMode::Fast;
    bool From = false;
    bool SetFromRotation = false;
    /// Euler angles in degrees.
    engine::Vector3 FromRotation{};
    bool IsLocal = false;

protected:
    engine::TweenPtr Prepare() override;
};

/// Local scale, or a punch or shake of it.
class DOScaler : public DOTransform {
public:
    SelectiveVector3 TargetScale;
    DOType Type = DOType::Default;
    int32_t Vibrato = 10;
    int32_t Elasticity = 1;
    float Randomness = 90.0f;
    bool Fadeout = true;
    bool From = false;
    bool SetFromScale = false;
    engine::Vector3 FromScale{};

protected:
    engine::TweenPtr Prepare() override;
};

/// A jump (itself a sequence): flagged axes take the world position, also when IsLocal is set.
class DOJumper : public DOTransform {
public:
    SelectiveVector3 EndPosition;
    /// Height of each hop, world units.
    float JumpPower = 0.0f;
    /// Number of hops (below 1 counts as 1).
    int32_t JumpCount = 0;
    bool SnapValues = false;
    bool IsLocal = false;

protected:
    engine::TweenPtr Prepare() override;
};

/// Turns the target to face a world point.
class DOLookAt : public DOTransform {
public:
    engine::Vector3 TargetPosition{};
    engine::AxisConstraint AxisConstraint = engine::AxisConstraint::None;
    engine::Vector3 Up{0.0f, 1.0f, 0.0f};

protected:
    engine::TweenPtr Prepare() override;
};

/// Along waypoints, starting from where the target is.
class DOPather : public DOTransform {
public:
    std::vector<engine::Vector3> Path;
    engine::PathType PathType = engine::PathType::Linear;
    engine::PathMode PathMode = engine::PathMode::Ignore;
    /// Pieces per curved segment.
    int32_t Resolution = 10;
    /// Only for previewing the path while authoring.
    engine::Color PathColor{0.0f, 1.0f, 0.0f, 1.0f};
    /// Waypoints in local space instead of world space.
    bool IsLocal = false;

protected:
    engine::TweenPtr Prepare() override;
};

/// Anchored position of a layout rectangle, or a punch or shake of it.
class DOAnchorMover : public DORectTransform {
public:
    SelectiveVector2 TargetPosition;
    DOType Type = DOType::Default;
    int32_t Vibrato = 10;
    int32_t Elasticity = 1;
    float Randomness = 90.0f;
    bool Fadeout = true;
    bool From = false;
    bool SetFromPosition = false;
    engine::Vector2 FromPosition{};
    bool SnapValues = false;

protected:
    engine::TweenPtr Prepare() override;
};

/// Size delta of a layout rectangle.
class DOSizeDelta : public DORectTransform {
public:
    SelectiveVector2 TargetSizeDelta;
    bool From = false;
    bool SetFromSizeDelta = false;
    engine::Vector2 FromSizeDelta{};
    bool SnapValues = false;

protected:
    engine::TweenPtr Prepare() override;
};

}  // namespace bulwark::tween
