/*
 * Keeps one process-wide list of named collectors and runs them over an object hierarchy to gather
 * build geometry. Collect first checks that every requested kind has a collector, then walks depth
 * first from the root, and the matching collectors append to one shared result. Registration
 * therefore has to come before the first Collect, and a collector must not add or remove
 * collectors while the walk is iterating over the list.
 */
#include "platform/navigation/NavMeshSources.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace engine::NavMeshSources {

namespace {

struct Entry {
    std::string name;
    NavMeshGeometryKind kind;
    NavMeshGeometryCollector collect;
};

// The list is built on first use, so a registration that runs during static initialisation finds
// it ready.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

const char* KindName(NavMeshGeometryKind kind) {
    return kind == NavMeshGeometryKind::Colliders ? "colliders" : "render meshes";
}

// Asking for a kind nobody collects would build from nothing and look like a level without floors.
void RequireCollectors(int32_t kinds) {
    for (NavMeshGeometryKind kind : {NavMeshGeometryKind::Colliders, NavMeshGeometryKind::RenderMeshes}) {
        // Kinds 3 checks both bits; kinds 0 checks none, and Collect then returns empty geometry.
        if (!(kinds & static_cast<int32_t>(kind))) {
            continue;
        }
        const auto& entries = Entries();
        if (std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.kind == kind; })) {
            throw std::logic_error(std::string("navigation geometry: no collector of ") + KindName(kind) +
                                   " is registered (RegisterNavMeshGeometrySources adds the built-in ones)");
        }
    }
}

}  // namespace

void AddCollector(std::string name, NavMeshGeometryKind kind, NavMeshGeometryCollector collector) {
    auto& entries = Entries();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
    // Replacing in place keeps the collector's position, and so the order in which collectors run.
    if (it != entries.end()) {
        *it = {std::move(name), kind, std::move(collector)};
    } else {
        entries.push_back({std::move(name), kind, std::move(collector)});
    }
}

void RemoveCollector(std::string_view name) {
    std::erase_if(Entries(), [&](const Entry& e) { return e.name == name; });
}

namespace {

void CollectBranch(SceneObject& object, bool isRoot, const Matrix4x4& worldToFrame, uint32_t layerMask,
                   int32_t kinds, NavMeshCollectScope scope, NavMeshGeometry& out) {
    // Under an inactive parent, Active drops even the root, while AsAuthored takes the root
    // regardless and tests each descendant's own flag.
    const bool counts =
        scope == NavMeshCollectScope::All ||
        (scope == NavMeshCollectScope::Active ? object.activeInHierarchy() : (isRoot || object.activeSelf()));
    if (!counts) {
        return;  // an inactive branch stays out whole
    }
    // The mask drops just this object's own geometry; its children are still visited. Mask 8 takes
    // layer 3, as 8 >> 3 is 1.
    if ((layerMask >> object.layer()) & 1u) {
        const Matrix4x4 objectToFrame = worldToFrame * object.transform().localToWorldMatrix();
        for (const Entry& e : Entries()) {
            if (kinds & static_cast<int32_t>(e.kind)) {
                e.collect(object, objectToFrame, out);
            }
        }
    }
    for (Transform* child : object.transform().children()) {
        if (!child->sceneObject().dying()) {  // a destroyed branch, only not freed yet
            CollectBranch(child->sceneObject(), false, worldToFrame, layerMask, kinds, scope, out);
        }
    }
}

}  // namespace

NavMeshGeometry Collect(SceneObject& root, const Matrix4x4& worldToFrame, uint32_t layerMask, int32_t kinds,
                        NavMeshCollectScope scope) {
    RequireCollectors(kinds);
    NavMeshGeometry out;
    CollectBranch(root, true, worldToFrame, layerMask, kinds, scope, out);
    return out;
}

}  // namespace engine::NavMeshSources
