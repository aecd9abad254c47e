#pragma once
// Sits in the boot scene, survives scene loads, and loads the game scene as
// soon as the boot scene has started.

#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace bulwark::flow {

class GameLoader : public engine::Behaviour {
public:
    /// The registered loader; looks for an active one when none is registered. Never creates one.
    static GameLoader* Instance();
    /// Replaces the loaded scenes with "Game Scene" (objects marked to survive stay).
    void LoadGame();

protected:
    void OnCreate() override;
    void OnStart() override { LoadGame(); }

private:
    struct Registration {  // the loader registered in one world
        engine::Ref<GameLoader> instance;
    };
    static engine::Ref<GameLoader>& Registered(engine::World& world) {
        return world.Local<Registration>().instance;
    }
};

}  // namespace bulwark::flow
