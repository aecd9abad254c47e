#pragma once
// Where build geometry comes from. A collector turns the components of one
// scene object (colliders, render meshes) into triangles and solids; the
// surface walks its hierarchy and asks every collector of the kinds it wants.
// Navigation knows no collider or mesh: the layers above fill this in
// (platform/navgeometry registers "colliders" and "meshes"), and asking for a
// kind that no collector gives is an error rather than an empty build.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/math/Matrix4x4.h"
#include "platform/navigation/NavMeshBuild.h"

namespace engine {

class SceneObject;

/// Kinds of build geometry, as bits.
enum class NavMeshGeometryKind : int32_t {
    Colliders = 1,     ///< physics colliders (not triggers, not disabled ones)
    RenderMeshes = 2,  ///< drawn meshes
};

/// Adds the build geometry of `object`'s own components (not its children's) to `out`. `objectToFrame`
/// carries the object's local space (scale included) into the frame being built.
using NavMeshGeometryCollector =
    std::function<void(SceneObject& object, const Matrix4x4& objectToFrame, NavMeshGeometry& out)>;

/// Which objects of a hierarchy give geometry.
enum class NavMeshCollectScope {
    Active,      ///< objects active in the hierarchy
    AsAuthored,  ///< objects whose own active flags from the root down are set, whatever the root's parents
                 ///< say: a template copy held under an inactive parent while it is read
    All,         ///< every object, active or not
};

namespace NavMeshSources {

/// Adds (or, under the same name, replaces) a collector of one kind.
void AddCollector(std::string name, NavMeshGeometryKind kind, NavMeshGeometryCollector collector);
void RemoveCollector(std::string_view name);

/// Gathers the geometry of `root` and its descendants whose layer is in `layerMask` (bit n for layer n),
/// from the collectors whose kind is in `kinds` (NavMeshGeometryKind bits), in the frame that
/// `worldToFrame` maps world space into. Throws std::logic_error when a kind in `kinds` has no collector.
NavMeshGeometry Collect(SceneObject& root, const Matrix4x4& worldToFrame, uint32_t layerMask, int32_t kinds,
                        NavMeshCollectScope scope = NavMeshCollectScope::Active);

}  // namespace NavMeshSources
}  // namespace engine
