#include "combat/DangerView.h"

#include <algorithm>
#include <cmath>

#include "combat/DeadController.h"
#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "combat/Flash.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace {

// The band sits over the scene with the aim marker; the ring of the enemy that crossed goes over the
// interface (its red flash), below the frame-time overlay.
constexpr int kBandOrder = 40;
constexpr int kAboveInterfaceOrder = 150;
constexpr engine::Color kPulse{1.0f, 0.15f, 0.1f, 1.0f};
constexpr float kReferenceHeight = 960.0f;

const engine::BoxCollider* ZoneBox(const engine::SceneObject& zone) {
    return zone.GetComponent<engine::BoxCollider>();
}

void Quad(engine::Batch2D& batch, const engine::Vector2 (&c)[4], engine::Color color) {
    const engine::Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    batch.DrawQuad(c, uvs, color);
}

void Line(engine::Batch2D& batch, engine::Vector2 a, engine::Vector2 b, float width, engine::Color color) {
    const engine::Vector2 d = b - a;
    const float length = d.Length();
    if (length < 0.001f) {
        return;
    }
    const engine::Vector2 n = engine::Vector2{-d.y, d.x} * (0.5f * width / length);
    const engine::Vector2 c[4] = {a - n, b - n, b + n, a + n};
    Quad(batch, c, color);
}

}  // namespace

float DangerView::DistanceToZone(const engine::SceneObject& zone, engine::Vector3 point) {
    const engine::BoxCollider* box = ZoneBox(zone);
    if (!box) {
        return 1e9f;
    }
    const engine::Vector3 local = zone.transform().InverseTransformPoint(point) - box->center;
    const engine::Vector3 s = zone.transform().lossyScale();
    const float dx = std::max(0.0f, std::abs(local.x) - box->size.x * 0.5f) * std::abs(s.x);
    const float dz = std::max(0.0f, std::abs(local.z) - box->size.z * 0.5f) * std::abs(s.z);
    return std::hypot(dx, dz);
}

void DangerView::OnCreate() {
    auto& render = world().GetSystem<engine::RenderWorld>();
    below_ = render.AddOverlay([this](engine::Batch2D& b) { Record(b, false); }, kBandOrder);
    above_ = render.AddOverlay([this](engine::Batch2D& b) { Record(b, true); }, kAboveInterfaceOrder);
}

void DangerView::OnDestroy() {
    auto& render = world().GetSystem<engine::RenderWorld>();
    render.RemoveOverlay(below_);
    render.RemoveOverlay(above_);
}

void DangerView::OnFrame() {
    const double now = world().unscaledTime();
    const std::vector<DeadController*> zones = world().FindAll<DeadController>();
    const bool pulse = now >= nextPulse_;
    nearing_.clear();
    for (EnemyPackController* pack : world().FindAll<EnemyPackController>()) {
        const engine::Ref<engine::SceneObject> packRef(&pack->sceneObject());
        const bool known = std::find(failedPacks_.begin(), failedPacks_.end(), packRef) != failedPacks_.end();
        if (pack->isGameFail && !known) {
            failedPacks_.push_back(packRef);
            // The one that crossed: the living member nearest a zone.
            engine::SceneObject* worst = nullptr;
            float worstDistance = 0.0f;
            for (const auto& member : pack->enemies) {
                if (!member) {
                    continue;
                }
                for (DeadController* zone : zones) {
                    const float d = DistanceToZone(zone->sceneObject(), member->transform().position());
                    if (!worst || d < worstDistance) {
                        worst = member.get();
                        worstDistance = d;
                    }
                }
            }
            if (worst) {
                offender_ = engine::Ref<engine::SceneObject>(worst);
                offenderUntil_ = now + offenderSeconds;
            }
            onCross.Invoke();
        }
        if (pack->isGameFail) {
            continue;
        }
        for (const auto& member : pack->enemies) {
            auto* enemy = member ? member->GetComponent<EnemyController>() : nullptr;
            if (!enemy || enemy->dead) {
                continue;
            }
            for (DeadController* zone : zones) {
                if (DistanceToZone(zone->sceneObject(), member->transform().position()) <= warnDistance) {
                    nearing_.push_back(member);
                    if (pulse) {
                        Flash::On(*member, kPulse, pulseSeconds * 0.8f);
                    }
                    break;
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
    std::erase_if(failedPacks_, [](const engine::Ref<engine::SceneObject>& p) { return !p; });
}

void DangerView::Record(engine::Batch2D& batch, bool aboveInterface) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        return;
    }
    const float scale = static_cast<float>(camera->pixelHeight()) / kReferenceHeight;
    const float t = static_cast<float>(world().unscaledTime());
    if (aboveInterface) {
        engine::SceneObject* enemy = offender_.get();
        if (!enemy) {
            return;
        }
        const engine::Vector3 base = enemy->transform().position();
        const engine::Vector3 c = camera->WorldToScreenPoint(base + engine::Vector3{0, 1.0f, 0});
        const engine::Vector3 top = camera->WorldToScreenPoint(base + engine::Vector3{0, 2.0f, 0});
        if (c.z <= 0.0f) {
            return;
        }
        const float r = std::max(30.0f * scale, std::abs(top.y - c.y) * 1.15f);
        const engine::Vector2 centre{c.x, c.y};
        const float w = 8.0f * scale;
        const engine::Color ring{1.0f, 0.95f, 0.3f, 1.0f};
        const engine::Color shade{0.1f, 0.0f, 0.0f, 0.6f};
        constexpr int kSegments = 40;
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < kSegments; ++i) {
                const float a0 = 6.2831853f * static_cast<float>(i) / kSegments;
                const float a1 = 6.2831853f * static_cast<float>(i + 1) / kSegments;
                Line(batch, centre + engine::Vector2{std::cos(a0), std::sin(a0)} * r,
                     centre + engine::Vector2{std::cos(a1), std::sin(a1)} * r, pass == 0 ? w * 2.2f : w,
                     pass == 0 ? shade : ring);
            }
        }
        return;
    }
    const float glow = 0.75f + 0.25f * std::sin(t * 5.0f);
    for (DeadController* zone : world().FindAll<DeadController>()) {
        const engine::BoxCollider* box = ZoneBox(zone->sceneObject());
        if (!box) {
            continue;
        }
        const engine::Transform& tr = zone->sceneObject().transform();
        const float hx = box->size.x * 0.5f;
        const float hz = box->size.z * 0.5f;
        const engine::Vector3 local[4] = {{box->center.x - hx, 0.04f, box->center.z - hz},
                                          {box->center.x + hx, 0.04f, box->center.z - hz},
                                          {box->center.x + hx, 0.04f, box->center.z + hz},
                                          {box->center.x - hx, 0.04f, box->center.z + hz}};
        engine::Vector2 screen[4];
        bool visible = true;
        for (int i = 0; i < 4; ++i) {
            const engine::Vector3 p = camera->WorldToScreenPoint(tr.TransformPoint(local[i]));
            visible = visible && p.z > 0.0f;
            screen[i] = {p.x, p.y};
        }
        if (!visible) {
            continue;
        }
        engine::Color band = bandColor;
        band.a *= glow;
        Quad(batch, screen, band);
        const float w = 5.0f * scale;
        Line(batch, screen[0], screen[1], w, edgeColor);
        Line(batch, screen[3], screen[2], w, edgeColor);
    }
}
