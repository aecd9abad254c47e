#pragma once
// Registers the animation layer's authored types with the content registry.

namespace engine {

/// AnimationClip and AnimatorController assets (menus "Animation/Animation Clip" and "Animation/Animator
/// Controller"), the Animator and RotationConstraint components, their records and enums. Safe to call
/// more than once.
void RegisterAnimationTypes();

}  // namespace engine
