#pragma once
// NavMeshBaker: builds the navigation data of its listed surfaces, in list
// order, in its creation step, so that agents can walk on geometry placed in
// the scene.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/navigation/NavMeshSurface.h"

namespace engine {

class NavMeshBaker : public Behaviour {
public:
    /// The surfaces to build, in order. Missing entries are skipped.
    std::vector<Ref<NavMeshSurface>> surfaces;

protected:
    void OnCreate() override;
};

}  // namespace engine
