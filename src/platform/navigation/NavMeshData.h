#pragma once
// NavMeshData: an asset holding built navigation data (one Detour tile, in the
// data's own frame) and the world position and rotation at which the next
// Navigation::AddNavMeshData places it. Moving the asset afterwards does not
// move instances already added.
//
// A data asset file may name the level template it is built from; loading
// the asset then builds (or reads from the disk cache) the template's mesh:
//
//   {"type": "NavMeshData", "sourceTemplate": {"asset": "templates/Level1.template.json"},
//    "origin": [0, 0, -14], "sourceSettings": {"agentRadius": 0.5, "agentClimb": 0.4},
//    "layerMask": -1, "collectGeometry": 3}
//
// With a `dataFile` beside the template, the data is built beforehand (`bulwark bake-navigation`) and
// shipped with the content in the byte form of ToBytes, which is also what the disk cache stores. Loading
// then reads the file, checked whole, and builds nothing, as long as the file records the hash of the
// template's geometry and settings as they are now; data built from another version of the level is one
// warning and a build at run time, and a content error for `bulwark validate` (NavigationSettings.h).
// A data file without a template is read as it stands:
//
//   {"type": "NavMeshData", "dataFile": "assets/levels/nav/Level 1.navdata"}

#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/Template.h"
#include "platform/core/Asset.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/navigation/NavMeshBuild.h"

namespace engine {

class World;

class NavMeshData : public Asset {
public:
    NavMeshData();

    /// World position at which the next added instance stands.
    Vector3 position{};
    /// World rotation of the next added instance (a heading about +y is what levels use).
    Quaternion rotation = Quaternion::Identity();

    /// The level template whose geometry loading builds this data from; none for data built in code.
    Ref<Template> sourceTemplate;
    /// Where the data's origin lies relative to the template root's position, world units. A level that
    /// stands at z places its data at z + origin.z, so origin (0, 0, -14) matches data placed 14 units
    /// behind the level.
    Vector3 origin{};
    /// Settings of the build from `sourceTemplate`.
    NavMeshBuildSettings sourceSettings;
    /// Layers whose objects give geometry: bit n for layer n; -1 takes every layer.
    int32_t layerMask = -1;
    /// Kinds of geometry to collect: NavMeshGeometryKind bits (1 colliders, 2 render meshes, 3 both).
    int32_t collectGeometry = 3;
    /// A file of built data shipped with the content (a content path), read on load instead of a build;
    /// empty for none. With `sourceTemplate`, it must have been built from the template as it is now.
    std::string dataFile;

    /// The settings the data was built with.
    const NavMeshBuildSettings& settings() const { return settings_; }
    /// Detour tile data; empty before a build.
    const std::vector<uint8_t>& tileData() const { return tileData_; }
    bool empty() const { return tileData_.empty(); }
    int polygonCount() const { return polygonCount_; }
    /// HashNavMeshInput of the geometry and settings the data was built from; 0 when unknown.
    uint64_t sourceHash() const { return sourceHash_; }

    /// Replaces the data with `tileData` built with `settings` from input of hash `sourceHash`.
    void SetData(std::vector<uint8_t> tileData, const NavMeshBuildSettings& settings, int polygonCount,
                 uint64_t sourceHash = 0);

    /// Builds from the template's geometry in `world`, through the disk cache unless the world's navigation
    /// rules turn it off, without running any creation step of the template's objects. Throws
    /// content::ContentError naming this asset's file when the template cannot be built or gives nothing
    /// walkable.
    void BuildFromTemplate(World& world, const Template& source);
    /// Whether the last build was answered by the disk cache rather than by running the build.
    bool builtFromCache() const { return builtFromCache_; }
    /// Whether the data was read from the shipped `dataFile` rather than built.
    bool readFromDataFile() const { return readFromDataFile_; }

    /// With a source template: reads the shipped data file when it matches the template, else builds from
    /// the template in the current world, as the world's navigation rules say (NavigationSettings.h).
    /// With only a data file: reads it (see ReadDataFile).
    void OnLoaded() override;
    /// Reads `dataFile`. Throws content::ContentError naming this asset's file, the data file and what is
    /// wrong with it (missing, not a regular file, too large, damaged, not data Detour may be given).
    void ReadDataFile();

    /// Builds from `geometry` now, through the disk cache. Returns false, with a warning naming this asset
    /// and the reason, when nothing walkable came out; the old data is then cleared.
    bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

    /// The data as bytes for a file, and back. FromBytes returns false (and leaves the asset as it was)
    /// when the bytes are not navigation data of this build's format.
    std::string ToBytes() const;
    bool FromBytes(std::string_view bytes);

private:
    /// The template's geometry in the data's frame, collected from an unborn copy in `world`.
    NavMeshGeometry CollectFromTemplate(World& world, const Template& source);
    /// Builds from `input` (sourceSettings with a template's geometry), as the world's navigation rules say.
    void BuildFromInput(World& world, const NavMeshInput& input, const std::string& sourcePath);
    /// Reads `dataFile` into a result; "" when read, else why not ("there is no such file", ...).
    std::string TryReadDataFile(NavMeshBuildResult& result, NavMeshBuildSettings& settings) const;
    /// This asset's file as the content layer names files in its error lines.
    std::string FileForErrors(World* world) const;

    NavMeshBuildSettings settings_;
    std::vector<uint8_t> tileData_;
    int polygonCount_ = 0;
    uint64_t sourceHash_ = 0;
    bool builtFromCache_ = false;
    bool readFromDataFile_ = false;
};

}  // namespace engine
