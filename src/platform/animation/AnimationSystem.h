#pragma once
// The world's animation system: advances every active and enabled Animator in
// the frame's animation phase (after the tweens, before OnLateFrame), with
// scaled game time (unscaled for those that ask), in the order the animators
// were enabled. An animator enabled or made during the pass starts in the
// next frame.

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace engine {

class Animator;

class AnimationSystem final : public WorldSystem {
public:
    explicit AnimationSystem(World& world);

    void OnAnimate(float dt) override;

    /// Animators register while enabled on an active object.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Animators registered now.
    int count() const;

private:
    World& world_;
    std::vector<ObjectId> animators_;  // none marks a removed slot, dropped after the pass
};

}  // namespace engine
