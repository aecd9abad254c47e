#pragma once
// The disk cache of built navigation data, keyed by a hash of the input
// geometry and the build settings, so that loading a level does not rebuild
// its mesh. Files live in $XDG_CACHE_HOME/bulwark/navmesh/ (else
// ~/.cache/bulwark/navmesh/). Entries are read as untrusted files (only regular
// files of bounded size, checked whole before Detour sees them); a damaged,
// foreign or stale one gets one warning and is rebuilt over.

#include <string>

#include "platform/navigation/NavMeshBuild.h"

namespace engine::NavMeshCache {

/// The cache folder in use; empty means caching is off.
const std::string& Directory();
/// Uses `folder` from now on (empty turns caching off); tests point it at a temporary folder.
void SetDirectory(std::string folder);
/// The default folder from the environment, or empty when neither XDG_CACHE_HOME nor HOME is set.
std::string DefaultDirectory();

/// The cached result for this input, else a fresh build that is then stored. `fromCache`, when given,
/// says which of the two happened.
NavMeshBuildResult BuildCached(const NavMeshInput& input, bool* fromCache = nullptr);
NavMeshBuildResult BuildCached(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                               bool* fromCache = nullptr);

}  // namespace engine::NavMeshCache
