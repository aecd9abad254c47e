#include "combat/AimMarker.h"

#include <algorithm>
#include <cmath>

#include "combat/EnemyController.h"
#include "combat/PlayerController.h"
#include "platform/core/World.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace bulwark::combat {

namespace {

// Drawn above the scene's effects, below the interface (which covers it with its cards).
constexpr int kOverlayOrder = 50;
constexpr int kRingSegments = 40;
constexpr float kReferenceHeight = 960.0f;

void Segment(engine::Batch2D& batch, engine::Vector2 a, engine::Vector2 b, float widthA, float widthB,
             engine::Color color) {
    engine::Vector2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length < 0.001f) {
        return;
    }
    const engine::Vector2 n{-d.y / length, d.x / length};
    const engine::Vector2 corners[4] = {a - n * (widthA * 0.5f), b - n * (widthB * 0.5f),
                                        b + n * (widthB * 0.5f), a + n * (widthA * 0.5f)};
    const engine::Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    batch.DrawQuad(corners, uvs, color);
}

}  // namespace

void AimMarker::OnCreate() {
    overlay_ = world().GetSystem<engine::RenderWorld>().AddOverlay([this](engine::Batch2D& b) { Record(b); },
                                                                   kOverlayOrder);
}

void AimMarker::OnDestroy() {
    world().GetSystem<engine::RenderWorld>().RemoveOverlay(overlay_);
}

void AimMarker::OnLateFrame() {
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
    for (PlayerController* player : world().FindAll<PlayerController>()) {
        if (!player->raySpawnPoint) {
            continue;
        }
        const float d = engine::Vector3::Distance(player->raySpawnPoint->transform().position(), centre_);
        if (!holder || d < best) {
            holder = player;
            best = d;
        }
    }
    if (!holder) {
        from_ = to_ = centre_;
        return;
    }
    from_ = holder->raySpawnPoint->transform().position();
    const engine::Vector3 toward = centre_ - from_;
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
    const float scale = static_cast<float>(camera->pixelHeight()) / kReferenceHeight;
    const engine::Vector3 edge =
        camera->WorldToScreenPoint(centre_ + camera->transform().right() * ringRadius);
    const float radius = std::max(14.0f * scale, std::hypot(edge.x - c.x, edge.y - c.y));
    // A breathing ring on unscaled time, so it keeps moving through a hit-stop.
    const float breath = 1.0f + 0.08f * std::sin(static_cast<float>(world().unscaledTime()) * 8.0f);
    const float r = radius * breath;
    const float width = ringWidth * scale;
    const engine::Vector2 centre{c.x, c.y};
    const engine::Color shade{0.02f, 0.05f, 0.12f, 0.45f};
    for (int pass = 0; pass < 2; ++pass) {
        const float w = pass == 0 ? width * 2.0f : width;
        const engine::Color colour = pass == 0 ? shade : ringColor;
        for (int i = 0; i < kRingSegments; ++i) {
            const float a0 = 6.2831853f * static_cast<float>(i) / kRingSegments;
            const float a1 = 6.2831853f * static_cast<float>(i + 1) / kRingSegments;
            Segment(batch, centre + engine::Vector2{std::cos(a0), std::sin(a0)} * r,
                    centre + engine::Vector2{std::cos(a1), std::sin(a1)} * r, w, w, colour);
        }
    }
    // Four ticks pointing in, like a sight.
    for (int i = 0; i < 4; ++i) {
        const float a = 1.5707963f * static_cast<float>(i) + 0.7853982f;
        const engine::Vector2 dir{std::cos(a), std::sin(a)};
        Segment(batch, centre + dir * (r + width * 2.5f), centre + dir * (r - width * 0.5f), width, width,
                ringColor);
    }
    const engine::Vector3 a = camera->WorldToScreenPoint(from_);
    const engine::Vector3 b = camera->WorldToScreenPoint(to_);
    if (a.z > 0.0f && b.z > 0.0f) {
        Segment(batch, {a.x, a.y}, {b.x, b.y}, 3.0f * width, 0.8f * width, lineColor);
    }
}

}  // namespace bulwark::combat
