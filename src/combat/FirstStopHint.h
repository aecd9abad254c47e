#pragma once
// Brings the drag hint in where it is needed: the first time, in the level
// named `levelText`, that the playing character stands at a stop while a pack
// has seen it (its enemies start walking), it switches `hint` on. The hint
// itself (HandGesture) hides at the first press, as it always does; an
// outcome screen takes it away too. Once per run of the game.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/TextLabel.h"

namespace bulwark::combat {

class EnemyPackController;

class FirstStopHint : public engine::Behaviour {
public:
    /// The hint to show (authored, required; inactive in the content).
    engine::Ref<engine::SceneObject> hint;
    /// The camera whose follow target is the playing character (authored, required).
    engine::Ref<engine::VirtualCamera> gameCam;
    /// The level label, and the text it shows in the level the hint belongs to.
    engine::Ref<engine::TextLabel> levelLabel;
    std::string levelText = "LEVEL 1";
    /// Panels (the outcome screens) that take the hint away when they come up, pressed or not.
    std::vector<engine::Ref<engine::SceneObject>> hiddenBy;

    /// Whether the hint has been brought in.
    bool shown() const { return shown_; }

protected:
    void OnFrame() override;

private:
    bool shown_ = false;
    std::vector<EnemyPackController*> packs_;  // looked up every frame until shown; storage reused
};

}  // namespace bulwark::combat
