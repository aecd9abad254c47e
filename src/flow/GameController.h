#pragma once
// Answers the finish-line channel: shows the success panel and plays the
// confetti of the won level.

#include "events/EventData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"

namespace bulwark::flow {

class GameController : public engine::Behaviour {
public:
    /// The success panel, activated on a win.
    engine::Ref<engine::SceneObject> successPanel;
    /// The confetti played on a win; replaced at every win by the object tagged "Confetti".
    engine::Ref<engine::ParticleSystem> confetti;

    /// On a touched finish line: finds the confetti, shows the success panel, plays the confetti. Without
    /// an active "Confetti" object carrying a particle system the panel is still shown, with a warning.
    void GameFinish(const events::FinishLineTouchData& data);
};

}  // namespace bulwark::flow
