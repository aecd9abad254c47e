#pragma once
// The world's tween system: owns every free-running tween and advances them in
// the frame's tween phase with scaled game time. A tween made during an update
// (in a callback) starts at the next update.

#include <vector>

#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace engine {

class TweenManager final : public WorldSystem {
public:
    explicit TweenManager(World& world);

    /// The tween system of the current world (made on first use).
    static TweenManager& Current();

    /// Hands `tween` to the manager; it starts at the next update.
    void Add(TweenPtr tween);
    void OnTweenUpdate(float dt) override;

    /// Kills every free tween whose target is `target` (completing each first when `complete`);
    /// returns how many it killed.
    int KillTweensOf(ObjectId target, bool complete = false);
    /// Completes every free tween whose target is `target`; returns how many.
    int CompleteTweensOf(ObjectId target, bool withCallbacks = false);
    /// Kills every free tween.
    void KillAll(bool complete = false);
    /// Free tweens still active (tweens inside sequences are not counted).
    int ActiveCount() const;
    /// Active free tweens whose target is `target`.
    std::vector<TweenPtr> TweensOf(ObjectId target) const;

private:
    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> added_;  // made during an update
    bool updating_ = false;
};

}  // namespace engine
