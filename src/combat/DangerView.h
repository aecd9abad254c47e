#pragma once
// Makes the danger plain: every fail zone gets a bold, breathing red band with
// yellow edges (objects of its own under the zone), a living enemy that comes
// near one pulses red, and the moment one crosses (its pack is failed by the
// zone) `onCross` runs once (the sting) and that enemy is ringed above the
// interface, so it stays in sight under the red flash until the fail screen
// comes. It reads the zones and packs; the rules of the zones stay theirs.
//
//   {"type": "DangerView", "onCross": [{"target": {"ref": "Game Sounds", "component": "Sound"},
//     "call": "PlayOneShot", "arg": {"asset": "assets/audio/Sting.asset.json"}}]}

#include <vector>

#include "platform/content/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"

namespace engine {
class Batch2D;
}

namespace bulwark::combat {

class DeadController;
class EnemyPackController;

class DangerView : public engine::Behaviour {
public:
    /// A living enemy this close to a fail zone (world units, on the ground) pulses.
    float warnDistance = 4.0f;
    /// Seconds between the pulses of a nearing enemy.
    float pulseSeconds = 0.45f;
    /// How long the enemy that crossed stays ringed above the interface, seconds.
    float offenderSeconds = 3.0f;
    engine::Color bandColor{1.0f, 0.12f, 0.1f, 0.42f};
    engine::Color edgeColor{1.0f, 0.8f, 0.12f, 1.0f};  // warning yellow: it reads on red floors too
    /// Runs once each time an enemy crosses into a fail zone.
    engine::CallbackList<> onCross;

    /// The enemy that crossed last, while it is ringed; nullptr otherwise.
    engine::SceneObject* offender() const { return offender_.get(); }
    /// The living enemies within `warnDistance` of a zone in the last frame (they pulse every
    /// `pulseSeconds`).
    const std::vector<engine::Ref<engine::SceneObject>>& nearing() const { return nearing_; }

    /// Ground distance from `point` to the footprint of the fail zone `zone` (0 inside it).
    static float DistanceToZone(const engine::SceneObject& zone, engine::Vector3 point);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

private:
    void Record(engine::Batch2D& batch) const;
    void MarkZone(engine::SceneObject& zone);
    // Looked up every frame; kept so that their storage is reused.
    std::vector<DeadController*> zones_;
    std::vector<EnemyPackController*> packs_;
    engine::Material bandMaterial_;
    engine::Material lineMaterial_;
    std::vector<engine::Ref<engine::SceneObject>> nearing_;
    std::vector<engine::Ref<engine::SceneObject>> failedPacks_;  // packs whose crossing was shown
    engine::Ref<engine::SceneObject> offender_;
    double offenderUntil_ = 0.0;
    double nextPulse_ = 0.0;
    int above_ = 0;
};

}  // namespace bulwark::combat
