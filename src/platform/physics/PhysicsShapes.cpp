// Collider shapes: what a collider's fields and its object's scale make of it in Bullet.

#include <algorithm>
#include <cmath>

#include "PhysicsInternal.h"
#include "platform/physics/PhysicsTuning.h"

namespace engine {

// Turns a collider's fields and world scale into a Bullet shape in two stages: MakeParams reduces
// them to plain numbers, and BuildShape works from those alone. SyncColliders compares the numbers
// with the previous ones to decide whether to build again, so anything that affects the shape has
// to pass through ShapeParams.
ShapeParams MakeParams(const Collider& c, Vector3 scale) {
    ShapeParams p;
    p.kind = c.kind();
    p.scale = Abs(scale);
    // The center keeps the sign of the scale although the size does not: center x 1 under scale x
    // -2 lands at -2. It is applied through the pose, not the shape.
    p.center = Vector3::Scale(c.shapeCenter(), scale);
    switch (c.kind()) {
        case ColliderKind::Box:
            p.dims = static_cast<const BoxCollider&>(c).size;
            break;
        case ColliderKind::Sphere:
            p.dims = {static_cast<const SphereCollider&>(c).radius, 0, 0};
            break;
        case ColliderKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            // Clamped because BuildShape uses it as an axis index into the scale.
            p.dims = {cap.radius, cap.height, static_cast<float>(std::clamp(cap.direction, 0, 2))};
            break;
        }
        case ColliderKind::CharacterMover: {
            const auto& cc = static_cast<const CharacterController&>(c);
            p.dims = {cc.radius, cc.height, 1.0f};
            break;
        }
    }
    return p;
}

std::unique_ptr<btCollisionShape> BuildShape(const ShapeParams& p) {
    constexpr float kMin = tuning::kMinShapeExtent;
    switch (p.kind) {
        case ColliderKind::Box: {
            return tuning::MakeBox(ToBt(Abs(Vector3::Scale(p.dims, p.scale)) * 0.5f));
        }
        case ColliderKind::Sphere: {
            // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 2, 3)
            // gives 1.5.
            float r = std::fabs(p.dims.x) * std::max({p.scale.x, p.scale.y, p.scale.z});
            return std::make_unique<btSphereShape>(std::max(r, kMin));
        }
        case ColliderKind::Capsule:
        case ColliderKind::CharacterMover: {
            int axis = static_cast<int>(p.dims.z);
            float across =
                axis == 0 ? std::max(p.scale.y, p.scale.z)
                          : (axis == 1 ? std::max(p.scale.x, p.scale.z) : std::max(p.scale.x, p.scale.y));
            float r = std::max(std::fabs(p.dims.x) * across, kMin);
            float h = std::fabs(p.dims.y) * p.scale[axis];
            // Bullet's capsule height leaves out the two caps. Radius 0.5 and height 2 along y
            // under scale (1, 2, 3) give r = 1.5, h = 4 and a cylinder of 1; a height below 2r
            // ends as a ball.
            float cylinder = std::max(0.0f, h - 2.0f * r);
            if (axis == 0) {
                return std::make_unique<btCapsuleShapeX>(r, cylinder);
            }
            if (axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            }
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

}  // namespace engine
