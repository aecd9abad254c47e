#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : world_(world) {}

void AnimationSystem::Add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), animator.id()) == animators_.end()) {
        animators_.push_back(animator.id());
    }
}

void AnimationSystem::Remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), animator.id());
    if (it != animators_.end()) {
        *it = ObjectId{};  // dropped after the pass, so removing during it skips nothing
    }
}

int AnimationSystem::count() const {
    return static_cast<int>(
        std::count_if(animators_.begin(), animators_.end(), [](ObjectId id) { return !id.IsNone(); }));
}

void AnimationSystem::OnAnimate(float dt) {
    // Only the animators registered before the pass: one that an event enables or makes (appended) starts
    // in the next frame, as objects made during a frame do, so an event that copies its own figure cannot
    // feed the pass without end. An event may also disable animators (their slots turn none).
    const size_t registeredBefore = animators_.size();
    for (size_t i = 0; i < registeredBefore; ++i) {
        // Only animators register their ids here, so the cast is exact.
        auto* animator = static_cast<Animator*>(ObjectTable::Resolve(animators_[i]));
        if (animator && animator->isActiveAndEnabled()) {
            animator->Animate(animator->unscaledTime ? world_.unscaledDeltaTime() : dt);
        }
    }
    std::erase_if(animators_, [](ObjectId id) { return ObjectTable::Resolve(id) == nullptr; });
}

}  // namespace engine
