/*
 * Brings up the social SDK when the component is created and stops the game clock while the SDK
 * hides the game.
 */
#include "services/FacebookInit.h"

#include "platform/core/Log.h"
#include "platform/sdk/SocialSdk.h"

namespace bulwark::services {

void FacebookInit::OnCreate() {
    engine::sdk::SocialSdk& social = engine::sdk::Social();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // The callbacks hold a Ref, since they may run after this component is gone; they then do
    // nothing.
    engine::Ref<FacebookInit> self(this);
    social.Init(
        [self] {
            if (self) {
                self->InitCallback();
            }
        },
        [self](bool isGameShown) {
            if (self) {
                self->OnHideGame(isGameShown);
            }
        });
}

void FacebookInit::InitCallback() {
    if (engine::sdk::Social().IsInitialized()) {
        engine::sdk::Social().ActivateApp();
    } else {
        engine::Log::Info("Failed to Initialize the Facebook SDK");
    }
}

void FacebookInit::OnHideGame(bool isGameShown) {
    // Showing the game sets the scale to 1, whatever it was before hiding.
    engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace bulwark::services
