#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and
// the parent/child links of the hierarchy. World values are derived on demand.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

class SceneObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }

    // Local values, relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    /// Local Euler angles in degrees, each in [0, 360).
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalScale(Vector3 s);

    // World values.
    Vector3 position() const;
    Quaternion rotation() const;
    /// World Euler angles in degrees, each in [0, 360); y is the heading.
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    /// The world scale, ignoring any skew from rotated non-uniform parents.
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    /// Turns by `degrees` about `axis`, given in world axes or in this object's own axes.
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    /// Moves by `offset`, given in this object's own axes (Self) or in world axes.
    void Translate(Vector3 offset, Space space = Space::Self);
    /// Turns so that forward points at `worldPoint`, with up as close to `worldUp` as it can be.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());

    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const { return rotation() * localDirection; }
    Vector3 InverseTransformDirection(Vector3 worldDirection) const;
    Matrix4x4 localToWorldMatrix() const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept. Refused, with
    /// a warning, when this object or the new parent is dying.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Child `index` in child order; nullptr when out of range.
    Transform* GetChild(int index) const;
    /// The children in child order. A child whose destruction has begun stays listed (dying()) until the
    /// batch that frees it, so that a walk over this list is never changed under it.
    const std::vector<Transform*>& children() const { return children_; }
    /// The first direct child with this name that is not dying (unless this object is), or nullptr.
    Transform* Find(std::string_view name) const;
    Transform& root();
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

    /// Grows whenever this transform's local values change (ancestors not included).
    uint64_t version() const { return version_; }

    /// True while this transform is on its world's list of moved transforms (World::movedTransforms): its
    /// world pose, its chain of parents or the destroy-pending state of that chain may have changed since
    /// the list was last cleared. A listed transform's descendants are always listed too.
    bool listedAsMoved() const { return movedSlot_ != kNotListed; }

private:
    friend class SceneObject;
    friend class World;
    static constexpr size_t kNotListed = ~size_t{0};

    void Touch() {
        ++version_;
        ListAsMoved();
    }
    /// Lists this transform and its whole subtree as moved. A listed transform's subtree is listed already,
    /// so the walk stops there: a transform moved many times between two clears costs one walk.
    void ListAsMoved() {
        if (movedSlot_ == kNotListed) {
            ListSubtreeAsMoved();
        }
    }
    void ListSubtreeAsMoved();

    SceneObject& owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 0;
    size_t movedSlot_ = kNotListed;  // index in the world's moved list while listed
};

}  // namespace engine
