/*
 * Rings the enemy the player aims at and draws a short tapering line towards it, as a flat
 * overlay. OnLateFrame turns the shared aim target into world-space points, and Record, called by
 * the render world through the overlay, projects them to the screen and draws. The two share only
 * the stored points and the marked enemy, so Record changes nothing.
 */
#include "combat/AimMarker.h"

#include <algorithm>
#include <cmath>

#include "combat/EnemyController.h"
#include "combat/OverlayMarks.h"
#include "combat/PlayerController.h"
#include "platform/core/World.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace bulwark::combat {

namespace {

// Drawn above the scene's effects, below the interface (which covers it with its cards).
constexpr int kOverlayOrder = 50;

}  // namespace

void AimMarker::OnCreate() {
    overlay_ = world().GetSystem<engine::RenderWorld>().AddOverlay([this](engine::Batch2D& b) { Record(b); },
                                                                   kOverlayOrder);
}

// The overlay callback captures this object, so it has to be unregistered before the object goes.
void AimMarker::OnDestroy() {
    world().GetSystem<engine::RenderWorld>().RemoveOverlay(overlay_);
}

void AimMarker::OnLateFrame() {
    // Cleared first, so the early return for a missing or dead enemy leaves the marker hidden.
    marked_ = {};
    engine::SceneObject* aim = PlayerController::target(world()).get();
    auto* enemy = aim ? aim->GetComponentInParent<EnemyController>() : nullptr;
    if (!enemy || enemy->dead) {
        return;
    }
    marked_ = engine::Ref<engine::SceneObject>(&enemy->sceneObject());
    centre_ = aim->transform().position();
    // The line leaves the aim point of the character nearest the target (the next level has one too).
    const PlayerController* holder = nullptr;
    float best = 0.0f;
    world().FindAll(players_);
    for (PlayerController* player : players_) {
        if (!player->raySpawnPoint) {
            continue;
        }
        const float d = engine::Vector3::Distance(player->raySpawnPoint->transform().position(), centre_);
        if (!holder || d < best) {
            holder = player;
            best = d;
        }
    }
    // With no aim point the ring still shows, while the line shrinks to a point at its centre.
    if (!holder) {
        from_ = to_ = centre_;
        return;
    }
    from_ = holder->raySpawnPoint->transform().position();
    const engine::Vector3 toward = centre_ - from_;
    // The line stops at the ring's edge. With the defaults, an enemy 10 units away gives 3, one 2
    // units away gives 1.4, and one 0.4 away gives a negative reach and so no line.
    const float reach = std::min(lineLength, toward.Length() - ringRadius);
    to_ = reach > 0.0f ? from_ + toward.Normalized() * reach : from_;
}

void AimMarker::Record(engine::Batch2D& batch) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!shown() || !camera) {
        return;
    }
    const engine::Vector3 c = camera->WorldToScreenPoint(centre_);
    if (c.z <= 0.0f) {
        return;
    }
    const float scale = OverlayScale(*camera);
    // Projecting a point on the ring's side gives its size in pixels, which shrinks with distance
    // down to the floor below.
    const engine::Vector3 edge =
        camera->WorldToScreenPoint(centre_ + camera->transform().right() * ringRadius);
    const float radius = std::max(14.0f * scale, std::hypot(edge.x - c.x, edge.y - c.y));
    // A breathing ring on unscaled time, so it keeps moving through a hit-stop.
    const float breath = 1.0f + 0.08f * std::sin(static_cast<float>(world().unscaledTime()) * 8.0f);
    const float r = radius * breath;
    const float width = ringWidth * scale;
    const engine::Vector2 centre{c.x, c.y};
    const engine::Color shade{0.02f, 0.05f, 0.12f, 0.45f};
    DrawShadedRing(batch, centre, r, width, ringColor, width * 2.0f, shade);
    // Four ticks pointing in, like a sight.
    for (int i = 0; i < 4; ++i) {
        // The ticks sit on the diagonals: 45, 135, 225 and 315 degrees.
        const float a = 1.5707963f * static_cast<float>(i) + 0.7853982f;
        const engine::Vector2 dir{std::cos(a), std::sin(a)};
        batch.DrawLine(centre + dir * (r + width * 2.5f), centre + dir * (r - width * 0.5f), width,
                       ringColor);
    }
    const engine::Vector3 a = camera->WorldToScreenPoint(from_);
    const engine::Vector3 b = camera->WorldToScreenPoint(to_);
    // An end behind the camera has no usable screen position, so the line needs both in front.
    if (a.z > 0.0f && b.z > 0.0f) {
        batch.DrawLine({a.x, a.y}, {b.x, b.y}, 3.0f * width, 0.8f * width, lineColor);
    }
}

}  // namespace bulwark::combat
