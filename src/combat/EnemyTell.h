#pragma once
// Lets a player see a shot coming: in the last `tellSeconds` before a pack's
// next shot falls due, its living members raise and settle their guns (the
// animator trigger "aim") and glow. Which member fires is drawn when the shot
// comes, so the whole pack tells. It reads the pack's timer; it never moves
// it.
//
//   {"type": "EnemyTell"}            one in the game scene

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"

namespace bulwark::combat {

class EnemyPackController;

class EnemyTell : public engine::Behaviour {
public:
    /// Seconds of game time before a shot that the tell begins (> 0).
    float tellSeconds = 0.3f;
    /// The glow of a telling enemy.
    engine::Color glow{0.5f, 0.26f, 0.04f, 1.0f};

protected:
    void OnFrame() override;

private:
    struct Told {
        engine::Ref<engine::SceneObject> pack;
        double shotAt = 0.0;
    };
    std::vector<Told> told_;
    std::vector<EnemyPackController*> packs_;  // looked up every frame; kept so its storage is reused
};

}  // namespace bulwark::combat
