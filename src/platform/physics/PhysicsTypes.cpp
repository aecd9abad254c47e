/*
 * Tells the content type registry which physics enums, components and settings asset exist, and
 * under which names their values and fields are known. Each entry pairs a string with an
 * enumerator or a member pointer, so the registry works on the real members and no simulation
 * object is touched here.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/content/TypeRegistry.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// Each statement starts a new chain from Types(), and the Value or Field calls belong to the type
// that opened their chain. The strings are separate from the C++ names: renaming a member leaves
// its registered name as it was.
void RegisterPhysicsTypes() {
    using content::Types;
    Types()
        .Enum<ForceMode>("ForceMode")
        .Value("Force", ForceMode::Force)
        .Value("Acceleration", ForceMode::Acceleration)
        .Value("Impulse", ForceMode::Impulse)
        .Value("VelocityChange", ForceMode::VelocityChange);
    Types()
        .Enum<RigidbodyConstraints>("RigidbodyConstraints")
        .Value("None", RigidbodyConstraints::None)
        .Value("FreezePosition", RigidbodyConstraints::FreezePosition)
        .Value("FreezeRotation", RigidbodyConstraints::FreezeRotation)
        .Value("FreezeAll", RigidbodyConstraints::FreezeAll);

    // Only authored fields are listed. The slot index stays out because it is valid only while the
    // body is registered with a physics world, and velocity is reached through methods, not a
    // field.
    Types()
        .Component<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("interpolate", &Rigidbody::interpolate);
    // The enabled and isTrigger fields are registered here once; the shape entries below list just
    // their own geometry.
    Types()
        .Component<Collider>("Collider")
        .Field("enabled", &Collider::enabled)
        .Field("isTrigger", &Collider::isTrigger);
    Types()
        .Component<BoxCollider>("BoxCollider")
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    Types()
        .Component<SphereCollider>("SphereCollider")
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    Types()
        .Component<CapsuleCollider>("CapsuleCollider")
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    Types()
        .Component<CharacterController>("CharacterController")
        .Field("center", &CharacterController::center)
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("skinWidth", &CharacterController::skinWidth);
    // No ranges are given here; MakeCharacterJoint clamps the limits it receives, so a first swing
    // of 120 degrees becomes 85.
    Types()
        .Component<CharacterJoint>("CharacterJoint")
        .Field("connectedBody", &CharacterJoint::connectedBody)
        .Field("anchor", &CharacterJoint::anchor)
        .Field("axis", &CharacterJoint::axis)
        .Field("swingAxis", &CharacterJoint::swingAxis)
        .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
        .Field("highTwistLimit", &CharacterJoint::highTwistLimit)
        .Field("swing1Limit", &CharacterJoint::swing1Limit)
        .Field("swing2Limit", &CharacterJoint::swing2Limit)
        .Field("enableCollision", &CharacterJoint::enableCollision);
    // PhysicsWorld::ApplySettings copies these values, so later edits to the asset need another
    // call. It casts each of the 32 masks to uint32_t: an entry of -1 becomes 0xFFFFFFFF, every
    // layer bit set.
    Types()
        .Asset<PhysicsSettings>("PhysicsSettings", "Bulwark/Physics Settings", "Physics Settings")
        .Field("gravity", &PhysicsSettings::gravity)
        .Field("layerCollisionMasks", &PhysicsSettings::layerCollisionMasks)
        .Field("fallLimit", &PhysicsSettings::fallLimit);
}

}  // namespace engine
