/*
 * The loader registers itself and marks its object to survive before OnStart replaces the boot
 * scene.
 */
#include "flow/GameLoader.h"

GameLoader* GameLoader::Instance() {
    if (!_instance) {
        _instance = engine::World::Current().FindFirst<GameLoader>();
    }
    return _instance.get();
}

void GameLoader::OnCreate() {
    _instance = this;
    sceneObject().MarkSurviveSceneLoads();
}

void GameLoader::LoadGame() {
    world().LoadScene("Game Scene");
}
