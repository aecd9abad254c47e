/*
 * Holds the free tweens of a world and steps them once per tween phase. Add writes to added_ while
 * updating_ is set and to tweens_ otherwise, so the list being walked does not grow under the
 * loop. Ended and nested tweens stay listed until the sweep after the walk, which is why the
 * queries filter them out and search both lists.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

namespace engine {

TweenManager::TweenManager(World& /*world*/) {}

TweenManager& TweenManager::Current() {
    return World::Current().GetSystem<TweenManager>();
}

void TweenManager::Add(TweenPtr tween) {
    if (!tween) {
        return;
    }
    (updating_ ? added_ : tweens_).push_back(std::move(tween));
}

void TweenManager::OnTweenUpdate(float dt) {
    updating_ = true;
    // Index loop: callbacks may kill tweens (they are only marked) or add new ones (to added_).
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        if (t.IsActive() && !t.IsInSequence()) {
            t.Update(dt);
        }
    }
    updating_ = false;
    // Also drops tweens that were registered first and placed into a sequence later; the sequence
    // drives those from then on.
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive() || t->IsInSequence(); });
    for (auto& t : added_) {
        tweens_.push_back(std::move(t));
    }
    added_.clear();
}

namespace {

// The shared pointers in matches keep each tween alive while its callbacks run. An empty target
// matches nothing, so it cannot sweep up the tweens that have no target.
template <class F>
int ForEachOf(const std::vector<TweenPtr>& list, ObjectId target, F&& f) {
    int n = 0;
    // Copy: completing a tween runs callbacks that may add tweens to the manager.
    std::vector<TweenPtr> matches;
    for (const auto& t : list) {
        if (t->IsActive() && !t->IsInSequence() && t->target() == target && !target.IsNone()) {
            matches.push_back(t);
        }
    }
    for (auto& t : matches) {
        f(*t);
        ++n;
    }
    return n;
}

}  // namespace

int TweenManager::KillTweensOf(ObjectId target, bool complete) {
    int n = ForEachOf(tweens_, target, [&](Tween& t) { t.Kill(complete); });
    return n + ForEachOf(added_, target, [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::CompleteTweensOf(ObjectId target, bool withCallbacks) {
    int n = ForEachOf(tweens_, target, [&](Tween& t) { t.Complete(withCallbacks); });
    return n + ForEachOf(added_, target, [&](Tween& t) { t.Complete(withCallbacks); });
}

void TweenManager::KillAll(bool complete) {
    // Works on a snapshot, since kill callbacks may add tweens and reallocate the lists; tweens
    // added that way are not killed by this call.
    std::vector<TweenPtr> all = tweens_;
    all.insert(all.end(), added_.begin(), added_.end());
    for (auto& t : all) {
        t->Kill(complete);
    }
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (const auto* list : {&tweens_, &added_}) {
        for (const auto& t : *list) {
            n += t->IsActive() && !t->IsInSequence() ? 1 : 0;
        }
    }
    return n;
}

// Unlike ForEachOf this has no check for an empty target, so passing one lists the active tweens
// without a target.
std::vector<TweenPtr> TweenManager::TweensOf(ObjectId target) const {
    std::vector<TweenPtr> out;
    for (const auto* list : {&tweens_, &added_}) {
        for (const auto& t : *list) {
            if (t->IsActive() && !t->IsInSequence() && t->target() == target) {
                out.push_back(t);
            }
        }
    }
    return out;
}

}  // namespace engine
