#include "flow/GameLoader.h"
#include "flow/LevelContent.h"
#include "platform/content/TypeRegistry.h"

void RegisterFlowTypes() {
    using engine::content::Types;
    Types()
        .Asset<LevelContent>("LevelContent", "Level/Level Content", "New Level Content")
        .Field("prefab", &LevelContent::prefab)
        .Field("levelNavMesh", &LevelContent::levelNavMesh);
    Types().Component<GameLoader>("GameLoader").Operation("LoadGame", &GameLoader::LoadGame);
}
