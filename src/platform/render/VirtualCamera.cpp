/*
 * Places each virtual camera from its follow and look-at targets, and stamps it whenever it is
 * enabled so that equal priorities can be settled. UpdatePlacement moves first and turns second,
 * because the aim depends on the new position.
 */
#include "platform/render/VirtualCamera.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

namespace engine {

namespace {
struct EnableStamps {
    uint64_t last = 0;  // the stamp of the camera enabled most recently in the world
};

uint64_t NextEnableStamp(World& world) {
    // Incremented before use, so the first stamp is 1 and 0 remains for a camera not yet enabled.
    return ++world.Local<EnableStamps>().last;
}

// Exponential easing that does not depend on frame rate while the target rests: from 0 towards 10
// with constant 0.5, a dt of 0.5 gives about 6.32, in one step or two halves.
float Approach(float current, float target, float timeConstant, float dt) {
    if (timeConstant <= 0.0f || dt <= 0.0f) {
        return dt <= 0.0f && timeConstant > 0.0f ? current : target;
    }
    return target + (current - target) * std::exp(-dt / timeConstant);
}
}  // namespace

void VirtualCamera::OnCreate() {
    world().GetSystem<RenderWorld>();
}

void VirtualCamera::OnEnable() {
    enableStamp_ = NextEnableStamp(world());
}

bool VirtualCamera::isLive() const {
    RenderWorld* rw = world().FindSystem<RenderWorld>();
    return rw && rw->liveCamera() == this;
}

void VirtualCamera::UpdatePlacement(float dt) {
    Transform& self = transform();
    SceneObject* target = follow.get();
    if (target) {
        Transform& t = target->transform();
        Vector3 offset = followSpace == FollowSpace::Target ? t.rotation() * followOffset : followOffset;
        Vector3 desired = t.position() + offset;
        if (snap_) {
            self.SetPosition(desired);
        } else {
            Vector3 p = self.position();
            self.SetPosition({Approach(p.x, desired.x, damping.x, dt),
                              Approach(p.y, desired.y, damping.y, dt),
                              Approach(p.z, desired.z, damping.z, dt)});
        }
    }
    if (SceneObject* aim = lookAt.get()) {
        Vector3 dir = aim->transform().position() - self.position();
        // Within 0.0001 units there is no usable direction, so the old rotation stays.
        if (dir.SqrLength() > 1e-8f) {
            self.SetRotation(Quaternion::LookRotation(dir, Vector3::Up()));
        }
    }
    snap_ = false;
}

}  // namespace engine
