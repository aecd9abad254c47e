/*
 * Keeps the current loader in storage local to each world, so separate worlds do not share one.
 */
#include "flow/GameLoader.h"

namespace bulwark::flow {

GameLoader* GameLoader::Instance() {
    engine::World& world = engine::World::Current();
    engine::Ref<GameLoader>& registered = Registered(world);
    if (!registered) {
        registered = world.FindFirst<GameLoader>();
    }
    return registered.get();
}

void GameLoader::OnCreate() {
    // A loader created later takes over the registration.
    Registered(world()) = this;
    sceneObject().MarkSurviveSceneLoads();
}

void GameLoader::LoadGame() {
    world().LoadScene("Game Scene");
}

}  // namespace bulwark::flow
