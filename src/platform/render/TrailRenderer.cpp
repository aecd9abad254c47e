/*
 * Ages a trail's points and turns each age into a width and a colour. Advance sets the clock that
 * ages are measured against, so it has to run before WidthAt and ColorAt are read for a frame.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderWorld.h"

namespace engine {

void TrailRenderer::OnCreate() {
    world().GetSystem<RenderWorld>();
}

void TrailRenderer::Clear() {
    points_.clear();
    hasHead_ = false;
}

void TrailRenderer::Advance(Vector3 head, double now) {
    now_ = now;
    const double life = std::max(time, 1e-3f);
    // Points are stored oldest first, so the loop can stop at the first one still young enough.
    while (!points_.empty() && now - points_.front().time > life) {
        points_.pop_front();
    }
    const float step = std::max(minVertexDistance, 1e-4f);
    // Expiry has already run, so an emitting object that stands still gets a new point once its
    // last one ages out.
    if (emitting && (points_.empty() || Vector3::Distance(points_.back().position, head) >= step)) {
        points_.push_back({head, now});
    }
    head_ = head;
    hasHead_ = true;
}

float TrailRenderer::AgeOf(double pointTime) const {
    // With `time` 0.15, a point 0.075 seconds old has age 0.5, half way from start to end.
    return Mathf::Clamp01(static_cast<float>((now_ - pointTime) / std::max(time, 1e-3f)));
}

float TrailRenderer::WidthAt(double pointTime) const {
    return Mathf::Lerp(startWidth, endWidth, AgeOf(pointTime));
}

Color TrailRenderer::ColorAt(double pointTime) const {
    return Color::Lerp(startColor, endColor, AgeOf(pointTime));
}

}  // namespace engine
