#pragma once
// A fading ribbon behind a moving object (a bullet's streak): the points its
// object was drawn at over the last `time` seconds, joined into a strip that
// turns to face the camera, from `startWidth` and `startColor` at the object to
// `endWidth` and `endColor` at the tail. An optional soft glow sits on the
// head. Additive trails add light, so they glow over anything behind them.
//
//   {"type": "TrailRenderer", "time": 0.12, "startWidth": 0.18, "endWidth": 0,
//    "startColor": "#ffe08a", "endColor": "#ff602000", "blend": "Additive", "headGlowSize": 0.6}
//
// The render world moves trails on every drawn frame, where the object is drawn (between physics
// steps too), by scaled game time: a paused game keeps its trails. Re-enabling a trail, or Clear,
// starts it afresh (an object taken from a pool does not streak from where it was).

#include <deque>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/ParticleSystem.h"

namespace engine {

class TrailRenderer : public Behaviour {
public:
    /// Seconds a point of the trail lasts (> 0): the trail's length in time.
    float time = 0.15f;
    /// Width at the object and at the tail, world units (>= 0).
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    /// Colour at the object and at the tail (the alpha fades it out).
    Color startColor{1.0f, 0.9f, 0.55f, 1.0f};
    Color endColor{1.0f, 0.45f, 0.1f, 0.0f};
    /// Additive glows; Alpha is ordinary see-through.
    ParticleBlend blend = ParticleBlend::Additive;
    /// A new point once the object has moved this far from the last one, world units (> 0).
    float minVertexDistance = 0.05f;
    /// Diameter of a soft glowing disc drawn on the object in startColor, world units (0 = none).
    float headGlowSize = 0.0f;
    /// Records new points while true; otherwise the trail shrinks away as its points age.
    bool emitting = true;

    /// One point the object passed.
    struct Point {
        Vector3 position;
        double time = 0.0;  ///< scaled game time it was recorded at
    };
    /// The recorded points, oldest first. The head (where the object is drawn now) follows the last one.
    const std::deque<Point>& points() const { return points_; }
    /// Where the object was drawn at the last Advance.
    Vector3 head() const { return head_; }
    /// The time of the last Advance.
    double now() const { return now_; }
    /// Whether there is anything to draw: a head glow or at least one segment.
    bool visible() const { return hasHead_ && (headGlowSize > 0.0f || !points_.empty()); }

    /// Forgets every point: the trail starts again at the object.
    void Clear();
    /// Moves the trail on to game time `now` with its object drawn at `head` (the render world calls it
    /// every drawn frame): drops points older than `time`, records one when the object moved far enough.
    void Advance(Vector3 head, double now);

    /// Width and colour at game time `pointTime`, from the start values (now) to the end ones (`time` ago).
    float WidthAt(double pointTime) const;
    Color ColorAt(double pointTime) const;

protected:
    void OnCreate() override;
    void OnEnable() override { Clear(); }

private:
    float AgeOf(double pointTime) const;
    std::deque<Point> points_;
    Vector3 head_{};
    double now_ = 0.0;
    bool hasHead_ = false;
};

}  // namespace engine
