#pragma once
// Switches the in-game, success and fail panels on and off, and raises the
// play channel. Its operations are called by authored buttons and listeners.

#include "events/GameEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace bulwark::flow {

class UImanager : public engine::Behaviour {
public:
    /// The panel that PlayButton hides and _ShowInGamePanel shows.
    engine::Ref<engine::SceneObject> inGamePanel;
    /// A success panel, hidden by _OffSuccessGamePanel.
    engine::Ref<engine::SceneObject> successGamePanel;
    /// The fail panel, shown by _ShowFailPanel and hidden by _OffFailPanel.
    engine::Ref<engine::SceneObject> FailPanel;
    /// Raised when play is pressed.
    engine::Ref<events::GameEvent> gameEvent;

    /// Hides the in-game panel, then raises the play channel.
    void PlayButton();
    /// Shows the in-game panel.
    void _ShowInGamePanel();
    /// Hides the success panel.
    void _OffSuccessGamePanel();
    /// Shows the fail panel, then plays the failure pulse (when haptics are on).
    void _ShowFailPanel();
    /// Hides the fail panel.
    void _OffFailPanel();
};

}  // namespace bulwark::flow
