#pragma once
// Where objects are drawn this frame when that differs from their transforms.
// A layer that moves objects in steps of its own (physics, 50 steps a second)
// registers a source here; the drawing layer asks every source once a drawn
// frame and draws those objects (and everything under them) at the poses it
// gets. Game code keeps reading the transforms, which these poses never change.
//
//   world.GetSystem<DrawnPoses>().AddSource([this](std::vector<DrawnPose>& out) { ... });
//
// Header only, so that a layer can offer poses without depending on the drawing layer.

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

/// The world pose an object is drawn at this frame.
struct DrawnPose {
    ObjectId object;
    Vector3 position;     ///< world units
    Quaternion rotation;  ///< world rotation
};

class DrawnPoses : public WorldSystem {
public:
    /// Appends the poses of the objects a source moves; objects it leaves out are drawn where they are.
    using Source = std::function<void(std::vector<DrawnPose>& out)>;

    explicit DrawnPoses(World&) {}

    /// Adds a source for the life of the world (sources belong to world systems, which live as long).
    void AddSource(Source source) { sources_.push_back(std::move(source)); }
    /// Every source's poses, appended to `out` (emptied first).
    void Collect(std::vector<DrawnPose>& out) const {
        out.clear();
        for (const Source& source : sources_) {
            source(out);
        }
    }
    bool empty() const { return sources_.empty(); }

private:
    std::vector<Source> sources_;
};

}  // namespace engine
