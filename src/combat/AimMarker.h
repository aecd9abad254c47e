#pragma once
// Shows what the aim holds: a ring round the enemy the aim ray sees (the shared
// aim target) and a short tapering line from the character's aim point towards
// it, both drawn flat over the scene so that nothing hides them. They follow the
// target as it changes and vanish when there is none. It only reads the aim;
// the rules that set it are the player's.
//
//   {"type": "AimMarker"}            one in the game scene

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace engine {
class Batch2D;
}

namespace bulwark::combat {

class PlayerController;

class AimMarker : public engine::Behaviour {
public:
    /// Ring colour and its radius round the target point, world units.
    engine::Color ringColor{0.35f, 0.9f, 1.0f, 0.95f};
    float ringRadius = 0.6f;
    /// Ring thickness, pixels of a 960-pixel-high view.
    float ringWidth = 7.0f;
    /// The aim line: colour, and how far it reaches from the aim point, world units.
    engine::Color lineColor{0.35f, 0.9f, 1.0f, 0.7f};
    float lineLength = 3.0f;

    /// The enemy marked after the last frame (the object with the EnemyController), or nullptr.
    engine::SceneObject* marked() const { return marked_.get(); }
    /// Whether the marker shows.
    bool shown() const { return marked() != nullptr; }
    /// The point the ring is centred on, and where the aim line starts and ends, world units.
    engine::Vector3 ringCentre() const { return centre_; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnLateFrame() override;

private:
    std::vector<PlayerController*> players_;  // looked up every frame; kept so its storage is reused
    void Record(engine::Batch2D& batch) const;
    engine::Ref<engine::SceneObject> marked_;
    engine::Vector3 centre_{};
    engine::Vector3 from_{};
    engine::Vector3 to_{};
    int overlay_ = 0;
};

}  // namespace bulwark::combat
