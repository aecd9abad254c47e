#include "platform/navigation/NavMeshSources.h"

#include <algorithm>
#include <vector>

#include "platform/core/SceneObject.h"

namespace engine::NavMeshSources {

namespace {

struct Entry {
    std::string name;
    NavMeshGeometryKind kind;
    NavMeshGeometryCollector collect;
};

void AddBuiltInCollectors(std::vector<Entry>& entries);

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        AddBuiltInCollectors(e);
        return e;
    }();
    return entries;
}

void AddBuiltInCollectors(std::vector<Entry>& /*entries*/) {}

}  // namespace

void AddCollector(std::string name, NavMeshGeometryKind kind, NavMeshGeometryCollector collector) {
    auto& entries = Entries();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
    if (it != entries.end()) {
        *it = {std::move(name), kind, std::move(collector)};
    } else {
        entries.push_back({std::move(name), kind, std::move(collector)});
    }
}

void RemoveCollector(std::string_view name) {
    std::erase_if(Entries(), [&](const Entry& e) { return e.name == name; });
}

NavMeshGeometry Collect(SceneObject& root, const Matrix4x4& worldToFrame, uint32_t layerMask, int32_t kinds,
                        bool includeInactive) {
    NavMeshGeometry out;
    const auto& entries = Entries();
    root.VisitHierarchy(includeInactive, [&](SceneObject& object) {
        if ((layerMask >> object.layer()) & 1u) {
            const Matrix4x4 objectToFrame = worldToFrame * object.transform().localToWorldMatrix();
            for (const Entry& e : entries) {
                if (kinds & static_cast<int32_t>(e.kind)) {
                    e.collect(object, objectToFrame, out);
                }
            }
        }
        return true;
    });
    return out;
}

}  // namespace engine::NavMeshSources
