#pragma once
// A level as an authored asset: the level's template and its navigation data.

#include <string>

#include "platform/content/Template.h"
#include "platform/core/Asset.h"
#include "platform/core/Ref.h"
#include "platform/navigation/NavMeshData.h"

namespace bulwark::flow {

class LevelContent : public engine::Asset {
public:
    /// The level; it holds a direct child "Characters" with a direct child "Player".
    engine::Ref<engine::Template> prefab;
    /// The walkable area of the level, positioned and added by the level manager.
    engine::Ref<engine::NavMeshData> levelNavMesh;
};

/// What is wrong with a level asset's template (it lacks the "Characters"/"Player" children), or "" when
/// all is well. Empty references are refused where a level manager lists the asset, so that a new asset
/// written with its defaults still loads.
std::string LevelContentProblem(const LevelContent& level);

/// Registers the game-flow types (the level asset, the boot loader) with the content registry.
void RegisterFlowTypes();

}  // namespace bulwark::flow
