/*
 * Handles a win in a fixed order: look up the confetti, show the panel, then play if something was
 * found.
 */
#include "flow/GameController.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bulwark::flow {

void GameController::GameFinish(const events::FinishLineTouchData& data) {
    if (!data.finishLineTouched) {
        return;
    }
    // Searched at each win, since LevelManager destroys a won level's instance and places another.
    engine::SceneObject* tagged = world().FindWithTag("Confetti");
    confetti = tagged ? tagged->GetComponent<engine::ParticleSystem>() : nullptr;
    successPanel->SetActive(true);
    if (!confetti) {
        engine::Log::Warning("GameController on '" + sceneObject().name() +
                             "': no active object tagged \"Confetti\" with a particle system; the win has "
                             "no confetti");
        return;
    }
    confetti->Play();
}

}  // namespace bulwark::flow
