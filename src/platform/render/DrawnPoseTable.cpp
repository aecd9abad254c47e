/*
 * Turns a frame's drawn poses into rigid moves, then applies them when the drawn matrix or
 * position of a transform is asked for. Set() measures each move against the transform as it
 * stands at that moment, so it has to run after the transforms have settled for the frame.
 */
#include "platform/render/DrawnPoseTable.h"

#include "platform/core/SceneObject.h"

namespace engine {

namespace {

// The generation is part of the key, so an object that reuses an index does not match an older
// entry.
uint64_t Key(ObjectId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace

void DrawnPoseTable::Set(const std::vector<DrawnPose>& poses) {
    moves_.clear();
    for (const DrawnPose& pose : poses) {
        auto* object = dynamic_cast<SceneObject*>(ObjectTable::Resolve(pose.object));
        if (!object) {
            continue;
        }
        // drawn = move * world, where move turns the current pose into the drawn one.
        const Transform& t = object->transform();
        Quaternion turn = pose.rotation * Quaternion::Inverse(t.rotation());
        // Without a turn, an object at x = 2 drawn at 2.5 gets a shift of 0.5, and its child at x
        // = 3 is drawn at 3.5.
        Vector3 shift = pose.position - turn * t.position();
        moves_[Key(pose.object)] = Matrix4x4::TRS(shift, turn, {1, 1, 1});
    }
}

const Matrix4x4* DrawnPoseTable::MoveFor(const Transform& t) const {
    if (moves_.empty()) {
        return nullptr;
    }
    // The search starts at the transform itself, so its own pose wins over a parent's and moves
    // are not stacked.
    for (const Transform* at = &t; at; at = at->parent()) {
        auto it = moves_.find(Key(at->sceneObject().id()));
        if (it != moves_.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

Matrix4x4 DrawnPoseTable::WorldMatrix(const Transform& t) const {
    const Matrix4x4* move = MoveFor(t);
    return move ? *move * t.localToWorldMatrix() : t.localToWorldMatrix();
}

Vector3 DrawnPoseTable::Position(const Transform& t) const {
    const Matrix4x4* move = MoveFor(t);
    return move ? move->MultiplyPoint(t.position()) : t.position();
}

}  // namespace engine
