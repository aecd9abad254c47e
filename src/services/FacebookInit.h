#pragma once
// Starts the social network SDK and answers its two start-up callbacks.

#include "platform/core/World.h"

namespace bulwark::services {

class FacebookInit : public engine::Behaviour {
public:
    /// After initialisation: reports an app activation, or logs that the SDK failed to start.
    void InitCallback();
    /// The SDK hides (false) or shows (true) the game: the game clock stops while it is hidden.
    void OnHideGame(bool isGameShown);

protected:
    void OnCreate() override;
};

}  // namespace bulwark::services
