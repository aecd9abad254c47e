#include "flow/LevelContent.h"

#include "platform/core/World.h"

namespace bulwark::flow {

namespace {

// Looks at the children exactly as an instance will have them (nested templates and their names
// included): in the outline the load's check recorded, or else in a copy built for the purpose, without
// running any creation step.
bool HasCharactersAndPlayer(const engine::Template& level) {
    if (const auto& outline = level.outline()) {
        const engine::TemplateOutline* characters = outline->Child("Characters");
        return characters && characters->Child("Player");
    }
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

}  // namespace bulwark::flow
