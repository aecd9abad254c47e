/*
 * Builds each surface once at creation, passing over references that resolve to null.
 */
#include "platform/navigation/NavMeshBaker.h"

namespace engine {

void NavMeshBaker::OnCreate() {
    for (const Ref<NavMeshSurface>& surface : surfaces) {
        if (NavMeshSurface* s = surface.get()) {
            s->BuildNavMesh();
        }
    }
}

}  // namespace engine
