/*
 * Toggles panel objects directly, without null checks, so the references must be set before a
 * call.
 */
#include "flow/UImanager.h"

#include "services/HapticManager.h"

namespace bulwark::flow {

void UImanager::PlayButton() {
    inGamePanel->SetActive(false);
    // Raised after the hide, so a listener that shows the panel again is not undone.
    gameEvent->Invoke();
}

void UImanager::_ShowInGamePanel() {
    inGamePanel->SetActive(true);
}

void UImanager::_OffSuccessGamePanel() {
    successGamePanel->SetActive(false);
}

void UImanager::_ShowFailPanel() {
    FailPanel->SetActive(true);
    services::HapticManager::Instance()->PlayHaptic(engine::HapticKind::Failure);
}

void UImanager::_OffFailPanel() {
    FailPanel->SetActive(false);
}

}  // namespace bulwark::flow
