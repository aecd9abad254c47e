// Bodies drawn between physics steps: the poses each interpolating body had before and after the last
// step, and the blend of the two the drawing layer asks for every frame.

#include <algorithm>

#include "PhysicsInternal.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void PhysicsWorld::RecordStepStart() {
    for (Impl::BodySlot& b : impl_->bodies) {
        if (b.body && b.live && b.body->interpolate) {
            // After the sync: a jump made by game code before this step is where the blend starts.
            const Transform& t = b.body->transform();
            b.stepStartPosition = t.position();
            b.stepStartRotation = t.rotation();
        }
    }
}

void PhysicsWorld::RecordStepEnd() {
    Impl& m = *impl_;
    m.stepTime = world_.time();
    for (Impl::BodySlot& b : m.bodies) {
        b.stepPosesKnown = b.body && b.live && b.body->interpolate;
        if (b.stepPosesKnown) {
            const Transform& t = b.body->transform();
            b.stepEndPosition = t.position();
            b.stepEndRotation = t.rotation();
            b.stepEndStamp = b.chain.Of(t, nullptr).pose;
        }
    }
}

void PhysicsWorld::CollectDrawnPoses(std::vector<DrawnPose>& out) const {
    const Impl& m = *impl_;
    const float t =
        std::clamp(static_cast<float>((world_.time() - m.stepTime) / world_.fixedDeltaTime()), 0.0f, 1.0f);
    for (const Impl::BodySlot& b : m.bodies) {
        if (!b.stepPosesKnown || !b.body || !b.body->interpolate ||
            !b.body->sceneObject().activeInHierarchy() ||
            b.chain.PoseNow(b.body->transform()) != b.stepEndStamp) {
            continue;  // not interpolating, or moved since the step: drawn where it is
        }
        out.push_back({b.body->sceneObject().id(), Vector3::Lerp(b.stepStartPosition, b.stepEndPosition, t),
                       Quaternion::Slerp(b.stepStartRotation, b.stepEndRotation, t)});
    }
}

}  // namespace engine
