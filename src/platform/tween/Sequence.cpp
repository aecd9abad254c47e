#include "platform/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace engine {

bool Sequence::CanChange(const char* what) const {
    if (IsStarted() || !IsActive()) {
        Log::Warning(std::string("Sequence: ") + what + " refused, the sequence has already started");
        return false;
    }
    return true;
}

bool Sequence::Place(float at, const TweenPtr& tween) {
    if (!CanChange("placing a tween")) {
        return false;
    }
    if (!tween || tween.get() == this) {
        Log::Warning("Sequence: a missing tween or the sequence itself cannot be placed in it");
        return false;
    }
    if (tween->nested_ || tween->IsStarted() || !tween->IsActive()) {
        Log::Warning(
            "Sequence: a tween that has started, ended or sits in another sequence cannot be placed");
        return false;
    }
    tween->nested_ = true;
    Element e;
    e.start = std::max(0.0f, at) + tween->delay();
    e.length = tween->FullDuration();
    e.tween = tween;
    lastStart_ = e.start;
    SetDuration(std::max(duration(), e.start + e.length));
    elements_.push_back(std::move(e));
    return true;
}

void Sequence::PlaceCallback(float at, TweenCallback callback) {
    if (!CanChange("placing a callback")) {
        return;
    }
    Element e;
    e.start = std::max(0.0f, at);
    e.callback = callback ? std::move(callback) : TweenCallback([] {});
    lastStart_ = e.start;
    SetDuration(std::max(duration(), e.start));
    elements_.push_back(std::move(e));
}

Sequence& Sequence::Append(const TweenPtr& tween) {
    Place(duration(), tween);
    return *this;
}

Sequence& Sequence::Join(const TweenPtr& tween) {
    Place(lastStart_, tween);
    return *this;
}

Sequence& Sequence::Insert(float seconds, const TweenPtr& tween) {
    Place(seconds, tween);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    PlaceCallback(duration(), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, TweenCallback callback) {
    PlaceCallback(seconds, std::move(callback));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (CanChange("appending an interval")) {
        SetDuration(duration() + std::max(0.0f, seconds));
    }
    return *this;
}

void Sequence::Render(float position, bool fireInner) {
    DriveTo(std::clamp(position, 0.0f, 1.0f) * duration(), fireInner);
}

void Sequence::DriveTo(float time, bool fireInner) {
    float previous = time_;
    time_ = time;
    if (time >= previous) {
        for (size_t i = 0; i < elements_.size(); ++i) {
            Element& e = elements_[i];
            if (e.tween) {
                if (time >= e.start) {
                    float local = std::min(time - e.start, e.length);
                    if (local != e.shown) {
                        e.shown = local;
                        e.tween->Goto(local, fireInner, fireInner);
                    }
                }
            } else if (fireInner && e.start > previous && e.start <= time) {
                e.callback();
            }
        }
        return;
    }
    for (size_t i = elements_.size(); i-- > 0;) {
        Element& e = elements_[i];
        if (e.tween) {
            if (e.shown >= 0.0f) {
                float local = std::clamp(time - e.start, 0.0f, e.length);
                if (local != e.shown) {
                    e.shown = local;
                    e.tween->Goto(local, fireInner, fireInner);
                }
            }
        } else if (fireInner && e.start <= previous && e.start > time) {
            e.callback();
        }
    }
}

void Sequence::OnCycleChanged(int fromCycle, int /*toCycle*/, bool fireInner) {
    if (loopType() == LoopType::Yoyo) {
        // Finish the cycle in the direction it ran; the next one runs the other way from there.
        DriveTo(fromCycle % 2 == 0 ? duration() : 0.0f, fireInner);
        return;
    }
    // Restart (and incremental, which a sequence plays as restart): finish, then rewind silently.
    DriveTo(duration(), fireInner);
    for (size_t i = elements_.size(); i-- > 0;) {
        Element& e = elements_[i];
        if (e.tween && e.shown >= 0.0f) {
            e.tween->RewindForSequence();
        }
        e.shown = -1.0f;
    }
    time_ = -1.0f;
}

}  // namespace engine
