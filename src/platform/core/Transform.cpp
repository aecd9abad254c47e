/*
 * Stores only local poses and parent/child links; each world value is worked out afresh by
 * climbing the parent chain, so no cached pose can go stale, but a read costs more the deeper the
 * object sits. World setters convert into the parent's space and end in the local setters, which
 * raise the version and put the subtree on the world's moved list through Touch. Re-parenting
 * follows the same path after relinking both sides. Destruction takes the transform off the list
 * again.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace engine {

Transform::~Transform() {
    // UnlistMoved indexes the list by movedSlot_, so it may run only while a real slot is held.
    if (listedAsMoved()) {
        owner_.world().UnlistMoved(*this);  // the list never holds a freed transform
    }
}

// Expects this transform to be unlisted, as ListAsMoved checks: it is appended without a test, and
// a second entry would break the one-slot-per-transform rule.
void Transform::ListSubtreeAsMoved() {
    // Breadth first, with the list itself as the queue: what this call appends is walked in turn. No
    // recursion however deep the tree, and no allocation once the list has grown to its working size.
    std::vector<Transform*>& list = owner_.world().movedTransforms_;
    // Starts at the old end so that earlier entries are not walked again: with 5 listed, this one
    // takes slot 5, two unlisted children take 6 and 7, and the loop visits 5, 6, 7 and whatever
    // they append.
    size_t next = list.size();
    movedSlot_ = list.size();
    list.push_back(this);
    for (; next < list.size(); ++next) {
        for (Transform* child : list[next]->children_) {
            if (child->movedSlot_ == kNotListed) {
                child->movedSlot_ = list.size();
                list.push_back(child);
            }
        }
    }
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalRotation(Quaternion q) {
    // Normalising on every write keeps rounding drift from building up over repeated Rotate calls.
    localRotation_ = q.Normalized();
    Touch();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
}

Vector3 Transform::lossyScale() const {
    if (!parent_) {
        return localScale_;
    }
    return Vector3::Scale(parent_->lossyScale(), localScale_);
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to leave the
    // local part.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Translate(Vector3 offset, Space space) {
    // A Self offset is rotated but not scaled: an offset of length 1 stays one world unit long
    // even on an object scaled by 2.
    Vector3 worldOffset = space == Space::Self ? rotation() * offset : offset;
    SetPosition(position() + worldOffset);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 dir = worldPoint - position();
    // Squared length, so the cutoff is a distance of 1e-6; a point that close gives no usable
    // direction and the rotation stays as it was.
    if (dir.SqrLength() < 1e-12f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    // Scale, then rotate, then translate: with scale 2, no rotation and position x = 1, a local x
    // of 3 becomes 7.
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    // Undoes TransformPoint in reverse, outermost ancestor first.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
    Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    // An axis scaled to zero has no inverse; it yields 0 rather than infinity or NaN.
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

Vector3 Transform::InverseTransformDirection(Vector3 worldDirection) const {
    return Quaternion::Inverse(rotation()) * worldDirection;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) {
        return;  // no change, or a cycle
    }
    if (owner_.dying() || (parent && parent->owner_.dying())) {
        const SceneObject& dying = owner_.dying() ? owner_ : parent->owner_;
        Log::Warning("Moving '" + owner_.name() + "' to a new parent is refused: '" + dying.name() +
                     "' is being destroyed.");
        return;
    }
    // Read before relinking, because these values derive from the old parent chain.
    Vector3 p = position();
    Quaternion q = rotation();
    Vector3 s = lossyScale();
    if (parent_) {
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        // Under a parent axis of zero scale the world value is kept as the local one; otherwise a
        // world scale of 6 under a parent scale of 2 gives 3.
        auto safeDiv = [](float v, float d) { return d != 0.0f ? v / d : v; };
        SetLocalScale({safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)});
    }
    // Needed when the local values are kept: no setter has run, yet the new parent changes the
    // world pose.
    Touch();
    owner_.OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->owner_.dying() && !owner_.dying()) {
            continue;  // a branch on its way out
        }
        if (c->owner_.name() == name) {
            return c;
        }
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

// A root answers 0, just as a first child does.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
