#pragma once
// Turns a pivot round a centre by horizontal drags, half a turn per view width,
// whatever the player is doing. Whenever the heading of this component's own
// object leaves -90..90 degrees, the pivot is set to the world heading 90 or
// 270: the limit is fixed in the world.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"

namespace bulwark::combat {

class ShieldRotator : public engine::Behaviour {
public:
    /// Converts the pointer position to viewport coordinates (authored, required).
    engine::Ref<engine::Camera> cam;
    /// The pivot turned by drags (authored, required).
    engine::Ref<engine::SceneObject> target;
    /// The centre the pivot is placed about (authored, required).
    engine::Ref<engine::SceneObject> parentObj;
    /// Distance of the pivot from the centre, world units.
    float distanceToTarget = 10.0f;

    /// See combat::WrapAngle: degrees into (-180, 180].
    static float WrapAngle(float angle);

protected:
    void OnFrame() override;

private:
    /// Viewport coordinates of the pointer at the previous drag sample.
    engine::Vector3 previousPosition{};
};

}  // namespace bulwark::combat
