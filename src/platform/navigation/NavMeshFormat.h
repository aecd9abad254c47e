#pragma once
// The byte layout of stored navigation data (asset files and cache entries):
// a small header with the build settings, then the Detour tile. Native byte
// order: the files are made and read on the same machine.

#include <string>
#include <string_view>

#include "platform/navigation/NavMeshBuild.h"

namespace engine::detail {

std::string EncodeNavMesh(const NavMeshBuildResult& result, const NavMeshBuildSettings& settings);
/// False when `bytes` are not complete navigation data of this format.
bool DecodeNavMesh(std::string_view bytes, NavMeshBuildResult& result, NavMeshBuildSettings& settings);

}  // namespace engine::detail
