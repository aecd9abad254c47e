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
    // Index loop: an event may enable animators (appended, animated in this pass) or disable them.
    for (size_t i = 0; i < animators_.size(); ++i) {
        // Only animators register their ids here, so the cast is exact.
        auto* animator = static_cast<Animator*>(ObjectTable::Resolve(animators_[i]));
        if (animator && animator->isActiveAndEnabled()) {
            animator->Animate(animator->unscaledTime ? world_.unscaledDeltaTime() : dt);
        }
    }
    std::erase_if(animators_, [](ObjectId id) { return ObjectTable::Resolve(id) == nullptr; });
}

}  // namespace engine
