#pragma once
// NavMeshData: an asset holding built navigation data (one Detour tile, in the
// data's own frame) and the world position and rotation at which the next
// Navigation::AddNavMeshData places it. Moving the asset afterwards does not
// move instances already added.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/navigation/NavMeshBuild.h"

namespace engine {

class NavMeshData : public Asset {
public:
    NavMeshData();

    /// World position at which the next added instance stands.
    Vector3 position{};
    /// World rotation of the next added instance (a heading about +y is what levels use).
    Quaternion rotation = Quaternion::Identity();

    /// The settings the data was built with.
    const NavMeshBuildSettings& settings() const { return settings_; }
    /// Detour tile data; empty before a build.
    const std::vector<uint8_t>& tileData() const { return tileData_; }
    bool empty() const { return tileData_.empty(); }
    int polygonCount() const { return polygonCount_; }

    /// Replaces the data with `tileData` built with `settings`.
    void SetData(std::vector<uint8_t> tileData, const NavMeshBuildSettings& settings, int polygonCount);

    /// Builds from `geometry` now, through the disk cache. Returns false, with a warning naming this asset
    /// and the reason, when nothing walkable came out; the old data is then cleared.
    bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

    /// The data as bytes for a file, and back. FromBytes returns false (and leaves the asset as it was)
    /// when the bytes are not navigation data of this build's format.
    std::string ToBytes() const;
    bool FromBytes(std::string_view bytes);

private:
    NavMeshBuildSettings settings_;
    std::vector<uint8_t> tileData_;
    int polygonCount_ = 0;
};

}  // namespace engine
