/*
 * Watches the fail zones and enemy packs each frame and turns their state into warnings, without
 * changing either. OnFrame first gives each zone its band and animates the two materials the bands
 * share, then walks the packs. A pack newly marked as failed yields an offender to ring, and the
 * others are searched for living members near a zone. The offender is kept in `offender_`, which
 * the overlay callback Record reads to draw the ring. The crossing callbacks run last, after all
 * walks over the looked-up lists.
 */
#include "combat/DangerView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/DeadController.h"
#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "combat/Flash.h"
#include "combat/OverlayMarks.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

namespace bulwark::combat {

namespace {

// The ring of the enemy that crossed goes over the interface (its red flash), below the frame-time overlay.
constexpr int kAboveInterfaceOrder = 150;
constexpr const char* kMarkName = "Danger Line";
constexpr engine::Color kPulse{0.75f, 0.08f, 0.05f, 1.0f};

const engine::BoxCollider* ZoneBox(const engine::SceneObject& zone) {
    return zone.GetComponent<engine::BoxCollider>();
}

// Ground distance from `point` to the nearest of `zones` (infinite when there is none).
float NearestZone(const std::vector<DeadController*>& zones, engine::Vector3 point) {
    float nearest = std::numeric_limits<float>::infinity();
    for (const DeadController* zone : zones) {
        nearest = std::min(nearest, DangerView::DistanceToZone(zone->sceneObject(), point));
    }
    return nearest;
}

}  // namespace

// Works in the zone's local space, where the box is axis-aligned, then scales each overshoot back
// to world units; height is ignored. For a 4 by 2 box at scale 1, a point 5 along x and 4 along z
// from its centre overshoots by 3 and 3, giving about 4.24.
float DangerView::DistanceToZone(const engine::SceneObject& zone, engine::Vector3 point) {
    const engine::BoxCollider* box = ZoneBox(zone);
    if (!box) {
        // Without a box the zone has no footprint, so it counts as very far away and does not set
        // off a warning at ordinary distances.
        return 1e9f;
    }
    const engine::Vector3 local = zone.transform().InverseTransformPoint(point) - box->center;
    const engine::Vector3 s = zone.transform().lossyScale();
    const float dx = std::max(0.0f, std::abs(local.x) - box->size.x * 0.5f) * std::abs(s.x);
    const float dz = std::max(0.0f, std::abs(local.z) - box->size.z * 0.5f) * std::abs(s.z);
    return std::hypot(dx, dz);
}

void DangerView::OnCreate() {
    lineMaterial_.shading = engine::ShadingKind::Unlit;
    lineMaterial_.color = edgeColor;
    bandMaterial_.shading = engine::ShadingKind::Transparent;
    bandMaterial_.color = bandColor;
    above_ = world().GetSystem<engine::RenderWorld>().AddOverlay([this](engine::Batch2D& b) { Record(b); },
                                                                 kAboveInterfaceOrder);
}

void DangerView::OnDestroy() {
    // The overlay callback captures `this`, so it must be removed before the view goes away.
    world().GetSystem<engine::RenderWorld>().RemoveOverlay(above_);
}

void DangerView::MarkZone(engine::SceneObject& zone) {
    const engine::BoxCollider* box = ZoneBox(zone);
    // MarkZone runs for each zone every frame; the child's name is what shows that the zone is
    // already marked. Creating the mark under another name would add a new one each frame.
    if (!box || zone.transform().Find(kMarkName)) {
        return;
    }
    // Drawn in the scene (so that the characters stand in front of it): a glowing band with a bright line
    // along each edge, just above the ground.
    engine::SceneObject& mark = world().CreateObject(kMarkName, &zone.transform());
    mark.SetLayer(zone.layer());
    // The mark is a child of the zone, so the box's own local numbers fit and the zone's scale
    // applies by itself. The centre's height is dropped to keep the band at the zone's origin
    // level.
    mark.transform().SetLocalPosition({box->center.x, 0.0f, box->center.z});
    auto piece = [&](const char* name, engine::Vector3 position, engine::Vector3 scale, engine::Material& m) {
        engine::SceneObject& part = world().CreateObject(name, &mark.transform());
        part.SetLayer(zone.layer());
        part.transform().SetLocalPosition(position);
        part.transform().SetLocalScale(scale);
        auto& renderer = part.AddComponent<engine::MeshRenderer>();
        renderer.mesh = engine::MeshKind::Box;
        renderer.castShadows = false;
        renderer.receiveShadows = false;
        // Each piece refers to one of the view's own two materials, so the colours set in OnFrame
        // reach the bands of all zones together.
        renderer.SetSharedMaterial(engine::Ref<engine::Material>(m));
    };
    const float w = box->size.x;
    const float d = box->size.z;
    piece("Band", {0, 0.035f, 0}, {w, 0.03f, d}, bandMaterial_);
    // The edge is centred on the border of the box: with a depth of 3 it lies at z = -1.5, half
    // inside and half outside. It sits higher than the band, so the two do not share a top
    // surface.
    piece("Near Edge", {0, 0.05f, -d * 0.5f}, {w, 0.05f, 0.14f}, lineMaterial_);
    piece("Far Edge", {0, 0.05f, d * 0.5f}, {w, 0.05f, 0.14f}, lineMaterial_);
}

void DangerView::OnFrame() {
    const double now = world().unscaledTime();
    world().FindAll(zones_);
    const std::vector<DeadController*>& zones = zones_;
    for (DeadController* zone : zones) {
        MarkZone(zone->sceneObject());
    }
    // The band breathes so that the eye goes to it.
    const float glow = 0.7f + 0.3f * std::sin(static_cast<float>(now) * 5.0f);
    // `glow` swings between 0.4 and 1, so a band alpha of 0.42 moves between about 0.17 and 0.42.
    bandMaterial_.color = {bandColor.r, bandColor.g, bandColor.b, bandColor.a * glow};
    lineMaterial_.color = edgeColor;
    lineMaterial_.emissionColor = edgeColor * (0.4f * glow);
    // Decided once before the walk, so all nearing enemies flash in the same frame.
    const bool pulse = now >= nextPulse_;
    nearing_.clear();
    int crossings = 0;  // the sting runs after the walk: its calls may switch packs off
    world().FindAll(packs_);
    for (EnemyPackController* pack : packs_) {
        const engine::Ref<engine::SceneObject> packRef(&pack->sceneObject());
        // `isGameFail` can stay set for many frames; remembering the pack makes its crossing count
        // once.
        const bool known = std::find(failedPacks_.begin(), failedPacks_.end(), packRef) != failedPacks_.end();
        if (pack->isGameFail && !known) {
            failedPacks_.push_back(packRef);
            // The one that crossed: the living member nearest a zone.
            engine::SceneObject* worst = nullptr;
            float worstDistance = 0.0f;
            for (const auto& member : pack->enemies) {
                if (!member || zones.empty()) {
                    continue;
                }
                const float d = NearestZone(zones, member->transform().position());
                // The null test lets the first member in whatever its distance, so the starting
                // value of `worstDistance` does not matter. On a tie the earlier member stays.
                if (!worst || d < worstDistance) {
                    worst = member.get();
                    worstDistance = d;
                }
            }
            if (worst) {
                offender_ = engine::Ref<engine::SceneObject>(worst);
                offenderUntil_ = now + offenderSeconds;
            }
            ++crossings;
        }
        // A failed pack gets no more warning pulses, in the frame of its crossing or later.
        if (pack->isGameFail) {
            continue;
        }
        for (const auto& member : pack->enemies) {
            auto* enemy = member ? member->GetComponent<EnemyController>() : nullptr;
            if (!enemy || enemy->dead) {
                continue;
            }
            if (NearestZone(zones, member->transform().position()) <= warnDistance) {
                nearing_.push_back(member);
                if (pulse) {
                    // The flash lasts 80 % of the interval, 0.36 s of 0.45 s, which leaves a short
                    // gap so that the pulses read as separate.
                    Flash::On(*member, kPulse, pulseSeconds * 0.8f);
                }
            }
        }
    }
    if (pulse) {
        nextPulse_ = now + pulseSeconds;
    }
    if (offender_ && now >= offenderUntil_) {
        offender_ = {};
    }
    // Drops references to packs that no longer exist, so the list does not grow from level to
    // level.
    std::erase_if(failedPacks_, [](const engine::Ref<engine::SceneObject>& p) { return !p; });
    // Runs once for each pack that failed in this frame, so two at once give two calls.
    for (int i = 0; i < crossings; ++i) {
        onCross.Invoke();
    }
}

void DangerView::Record(engine::Batch2D& batch) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        return;
    }
    const float scale = OverlayScale(*camera);
    engine::SceneObject* enemy = offender_.get();
    if (!enemy) {
        return;
    }
    const engine::Vector3 base = enemy->transform().position();
    const engine::Vector3 c = camera->WorldToScreenPoint(base + engine::Vector3{0, 1.0f, 0});
    const engine::Vector3 top = camera->WorldToScreenPoint(base + engine::Vector3{0, 2.0f, 0});
    // A depth of zero or less means that the enemy is not in front of the camera, where its screen
    // position would be meaningless.
    if (c.z <= 0.0f) {
        return;
    }
    // One world unit of height, as seen on screen, sets the radius, so the ring follows the
    // enemy's apparent size. A span of 100 pixels gives 115; at scale 1 a span of 20 gives 23,
    // which is raised to 30 so that a distant enemy still stands out.
    const float r = std::max(30.0f * scale, std::abs(top.y - c.y) * 1.15f);
    const engine::Vector2 centre{c.x, c.y};
    const float w = 8.0f * scale;
    const engine::Color ring{1.0f, 0.95f, 0.3f, 1.0f};
    const engine::Color shade{0.1f, 0.0f, 0.0f, 0.6f};
    DrawShadedRing(batch, centre, r, w, ring, w * 2.2f, shade);
}

}  // namespace bulwark::combat
