#pragma once
// The drawn poses of one frame as the drawing layer uses them: for each object
// a source moves between its own steps (see core/DrawnPoses.h), the rigid move
// from where its transform is to where it is drawn. A piece under such an
// object moves with it, so a body's visual children follow the drawn body.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/DrawnPoses.h"
#include "platform/math/Matrix4x4.h"

namespace engine {

class Transform;

class DrawnPoseTable {
public:
    /// Replaces the table with `poses` (objects that are gone are skipped).
    void Set(const std::vector<DrawnPose>& poses);
    void Clear() { moves_.clear(); }
    bool empty() const { return moves_.empty(); }

    /// The matrix `t` is drawn with: its world matrix, moved like the nearest object at or above it that
    /// has a drawn pose (unchanged when there is none).
    Matrix4x4 WorldMatrix(const Transform& t) const;
    /// Where `t`'s origin is drawn, world units.
    Vector3 Position(const Transform& t) const;

private:
    /// The move of the nearest object at or above `t`, or nullptr.
    const Matrix4x4* MoveFor(const Transform& t) const;
    std::unordered_map<uint64_t, Matrix4x4> moves_;  // by object id (index << 32 | generation)
};

}  // namespace engine
