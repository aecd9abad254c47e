/*
 * Turns elapsed time into eased progress for one tween. Update uses up the delay and passes the
 * new time to Goto, which starts the tween on first use, clamps the time, steps over cycle
 * boundaries, eases the fraction and calls the virtual Render. Complete reaches the same Goto with
 * the full length as its time. Once ended_ is set, Update, Complete and Kill do nothing, and they
 * also leave a tween alone while nested_ is set.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace engine {

int NormalizeLoops(int loops) {
    if (loops == 0) {
        return 1;
    }
    return loops < -1 ? -1 : loops;
}

Tween::Tween(float duration) : duration_(duration < 0.0f ? 0.0f : duration) {}

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
    ease_ = ease;
    overshoot_ = overshoot;
    period_ = period;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = NormalizeLoops(loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = seconds < 0.0f ? 0.0f : seconds;
    // Before the start this resets the remaining wait to the full new delay, even halfway through
    // it; after the start the wait is over and only the stored setting changes.
    if (!started_) {
        delayLeft_ = delay_;
    }
    return *this;
}

Tween& Tween::SetAs(const TweenParams& params) {
    // Passing the ease alone also puts overshoot and period back to their defaults.
    SetEase(params.ease);
    SetLoops(params.loops, params.loopType);
    SetDelay(params.delay);
    onStart_ = nullptr;
    onUpdate_ = nullptr;
    onComplete_ = nullptr;
    onKill_ = nullptr;
    return *this;
}

Tween& Tween::SetTarget(ObjectId target) {
    target_ = target;
    return *this;
}

Tween& Tween::OnStart(TweenCallback callback) {
    onStart_ = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
    onKill_ = std::move(callback);
    return *this;
}

Ease Tween::EffectiveEase() const {
    // A number outside the enum's range is treated like Unset instead of reaching EvaluateEase.
    int n = static_cast<int>(ease_);
    if (ease_ == Ease::Unset || n < 0 || n > static_cast<int>(Ease::InternalCustom)) {
        return IsSequence() ? Ease::Linear : kDefaultEase;
    }
    return ease_;
}

int Tween::EffectiveLoops() const {
    // Inside a sequence an endless tween plays one cycle.
    return nested_ && loops_ < 0 ? 1 : loops_;
}

float Tween::FullDuration() const {
    int loops = EffectiveLoops();
    return loops < 0 ? -1.0f : duration_ * static_cast<float>(loops);
}

int Tween::CompletedLoops() const {
    if (!started_) {
        return 0;
    }
    // Answered without the division below, which is skipped for a zero duration and would leave a
    // finished tween at 0.
    if (complete_) {
        return EffectiveLoops();
    }
    return duration_ > 0.0f ? static_cast<int>(std::floor(elapsed_ / duration_)) : 0;
}

bool Tween::TargetAlive() const {
    return target_.IsNone() || ObjectTable::Resolve(target_) != nullptr;
}

void Tween::End() {
    if (ended_) {
        return;
    }
    // Set before the callback runs, so a Kill from inside it returns early and onKill_ fires once.
    ended_ = true;
    if (onKill_) {
        onKill_();
    }
}

void Tween::Update(float dt) {
    if (ended_ || nested_) {
        return;
    }
    if (!TargetAlive()) {
        ended_ = true;  // the target is gone: end quietly, no callbacks
        return;
    }
    double step = dt;
    if (delayLeft_ > 0.0) {
        delayLeft_ -= step;
        if (delayLeft_ > 0.0) {
            return;
        }
        // The part of the frame left after the delay goes into the first cycle: 0.25 s left and a
        // 0.4 s step start the tween at 0.15 s.
        step = -delayLeft_;
        delayLeft_ = 0.0;
    }
    Goto(started_ ? elapsed_ + step : step, true, true);
}

void Tween::Goto(double time, bool fireOwn, bool fireInner) {
    if (!started_) {
        started_ = true;
        Startup();
        if (fireOwn && onStart_) {
            onStart_();
        }
        // The start callback may have killed the tween; nothing is shown then.
        if (ended_) {
            return;
        }
    } else if (continuePending_) {
        ContinueFromTarget();
    }
    continuePending_ = false;
    int loops = EffectiveLoops();
    double full = static_cast<double>(duration_) * loops;
    // Times outside the tween come only from a sequence whose ease overshoots; a free tween clamps.
    double beyond = 0.0;
    if (loops >= 0 && time > full) {
        // Example: a nested 2 s tween asked for 2.2 s is shown at its end plus 0.2 / 2 = 0.1 of a
        // cycle.
        beyond = nested_ ? time - full : 0.0;
        time = full;
    } else if (time < 0.0) {
        beyond = nested_ ? time : 0.0;
        time = 0.0;
    }
    bool finished = loops >= 0 && time >= full;
    int cycle = 0;
    float fraction = 1.0f;
    if (finished) {
        // The end belongs to the last cycle at fraction 1. With three 1 s cycles, time 3 would
        // otherwise floor to cycle 3 at fraction 0, the start of a cycle that is never played.
        cycle = loops - 1;
    } else if (duration_ > 0.0f) {
        // The cap keeps the cast to int defined for an endless tween with a tiny duration.
        double cycles = std::min(std::floor(time / duration_), static_cast<double>(INT_MAX - 1));
        cycle = static_cast<int>(cycles);
        fraction = static_cast<float>((time - cycles * duration_) / duration_);
    }
    // One boundary at a time (from cycle 0 on the first show): a sequence plays every cycle whole,
    // however many one update spans.
    if (std::abs(static_cast<long long>(cycle) - cycle_) > kMaxCyclesPerUpdate) {
        // Leaves a single boundary to pass: from cycle 0 to 20000, cycle_ jumps to 19999 and
        // OnCycleChanged runs once.
        cycle_ = cycle > cycle_ ? cycle - 1 : cycle + 1;
    }
    while (cycle_ != cycle && !ended_) {
        int next = cycle > cycle_ ? cycle_ + 1 : cycle_ - 1;
        OnCycleChanged(cycle_, next, fireInner);
        cycle_ = next;
    }
    if (ended_) {
        return;  // a callback inside killed this tween
    }
    cycle_ = cycle;
    elapsed_ = time;
    bool backwards = loopType_ == LoopType::Yoyo && cycle % 2 == 1;
    if (backwards) {
        // Mirrored before easing, so the way back retraces the same curve. Two yoyo cycles finish
        // in cycle 1, where fraction 1 becomes 0: the start value.
        fraction = 1.0f - fraction;
    }
    float position = EvaluateEase(EffectiveEase(), fraction, overshoot_, period_);
    if (beyond != 0.0 && duration_ > 0.0f) {
        position += static_cast<float>((backwards ? -beyond : beyond) / duration_);
    }
    if (loopType_ == LoopType::Incremental && !IsSequence()) {
        position += static_cast<float>(cycle);
    }
    Render(position, fireInner);
    if (fireOwn && onUpdate_) {
        onUpdate_();
    }
    if (finished && !complete_) {
        // Set before the callback, so completing again from inside it cannot fire onComplete_
        // twice. A nested tween is not ended here, because its sequence may rewind and replay it.
        complete_ = true;
        if (fireOwn && onComplete_) {
            onComplete_();
        }
        if (!nested_) {
            End();
        }
    }
}

void Tween::Rewind(bool restoreStart) {
    if (restoreStart) {
        Render(EvaluateEase(EffectiveEase(), 0.0f, overshoot_, period_), false);
    }
}

void Tween::RewindForSequence(bool restoreStart) {
    // A tween that never started has read no start values, so there is nothing to show again.
    // started_ stays set, which keeps onStart_ from firing on a replay.
    if (started_) {
        Rewind(restoreStart);
        continuePending_ = !restoreStart;
    }
    cycle_ = 0;
    elapsed_ = 0.0;
    complete_ = false;
}

void Tween::Complete(bool withCallbacks) {
    if (ended_ || nested_ || EffectiveLoops() < 0) {
        return;
    }
    delayLeft_ = 0.0;
    Goto(FullDuration(), true, withCallbacks);
}

void Tween::Kill(bool complete) {
    if (ended_ || nested_) {
        return;
    }
    if (complete) {
        // For an endless tween this does nothing, and End below does the stopping.
        Complete(false);
    }
    End();
}

}  // namespace engine
