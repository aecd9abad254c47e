#include "flow/LevelContent.h"

#include "platform/core/World.h"

namespace {

// Builds the template once, as loading does, without running any creation step, and looks at the copy:
// that sees the children exactly as an instance will have them (nested templates and their names
// included).
bool HasCharactersAndPlayer(const engine::Template& level) {
    engine::World& world = engine::World::Current();
    engine::World::ConstructionScope noCreationSteps(world);
    engine::SceneObject& copy = engine::Instantiate(level);
    engine::Transform* characters = copy.transform().Find("Characters");
    const bool found = characters && characters->Find("Player");
    world.DestroyImmediate(copy);
    return found;
}

}  // namespace

std::string LevelContentProblem(const LevelContent& level) {
    if (level.prefab && !HasCharactersAndPlayer(*level.prefab)) {
        return "the level template '" + level.prefab->assetPath() +
               "' has no direct child \"Characters\" holding a direct child \"Player\"";
    }
    return {};
}
