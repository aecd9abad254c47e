#pragma once
// The byte layout of stored navigation data (shipped data files and cache entries):
// a small header with the build settings and the hash of the build's input
// (HashNavMeshInput), then the Detour tile, in the machine's byte order. Shipped
// files travel with the content, so the format is little-endian only, as every
// target of the game is (x86-64, arm64, WebAssembly).
//
// Detour trusts a tile completely (its counts say where each array lies, its
// indices are followed without a check), so data read from a file is checked
// here, whole, before Detour is given it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/navigation/NavMeshBuild.h"

namespace engine::detail {

/// Largest navigation data file read, cached or shipped: 16 MiB (a level's mesh is a few hundred KiB).
inline constexpr std::uintmax_t kMaxNavMeshFileBytes = std::uintmax_t{16} << 20;

std::string EncodeNavMesh(const NavMeshBuildResult& result, const NavMeshBuildSettings& settings);
/// Reads navigation data of this format. False when `bytes` are not complete, well-formed data of this format
/// that Detour may be given; `problem`, when given, then says why ("the tile's counts need 5208 bytes but it
/// holds 4208").
bool DecodeNavMesh(std::string_view bytes, NavMeshBuildResult& result, NavMeshBuildSettings& settings,
                   std::string* problem = nullptr);

/// What is wrong with `size` bytes at `tile` as the one Detour tile of a navigation mesh, or "" when Detour
/// may be given them: the counts of its header must lay its arrays out over exactly these bytes (as
/// dtNavMesh::addTile lays them out), every index must stay inside its array, every coordinate must be
/// finite, and the tile must stand alone at grid cell (0, 0, 0) without off-mesh connections, as the game's
/// builds make it. `tile` needs no alignment.
std::string DetourTileProblem(const uint8_t* tile, size_t size);

}  // namespace engine::detail
