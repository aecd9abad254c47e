#pragma once
// Content registration of the physics layer's components, enums and settings asset.

namespace engine {

/// Registers Rigidbody, the colliders, CharacterJoint, ForceMode, RigidbodyConstraints and PhysicsSettings
/// with the content type registry. Safe to call more than once.
void RegisterPhysicsTypes();

}  // namespace engine
