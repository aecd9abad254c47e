/*
 * Collects tweens and callbacks on a timeline and plays it by seeking. Placement records start
 * times and stretches the duration, and is accepted only before the sequence starts. During play,
 * Render turns the eased position into seconds, and DriveTo compares them with the time last shown
 * to choose a direction, seek the tweens and fire the callbacks passed. Cycle changes go through
 * DriveTo too, so the remaining stretch is played out before the timeline turns or is rewound.
 */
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
    // A tween may have just one driver. The mark is set after the checks, so a refused tween
    // remains usable elsewhere.
    if (tween->nested_ || tween->IsStarted() || !tween->IsActive()) {
        Log::Warning(
            "Sequence: a tween that has started, ended or sits in another sequence cannot be placed");
        return false;
    }
    tween->nested_ = true;
    Element e;
    // Placed at 2 with a delay of 0.5 and a length of 1, a tween starts at 2.5 and ends at 3.5. A
    // later Join starts from 2.5 and adds its own delay.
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
    // DriveTo calls this without a check, so an empty callback is replaced by one that does
    // nothing.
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
        // No element is added and lastStart_ stays, so a Join after an interval still lines up
        // with the element before it.
        SetDuration(duration() + std::max(0.0f, seconds));
    }
    return *this;
}

void Sequence::Render(float position, bool fireInner) {
    DriveTo(position * duration(), fireInner);
}

float Sequence::LocalTime(const Element& e, float time) const {
    float local = time - e.start;
    // In a sequence of 5 seconds shown at 5.2, an element from 3 to 5 gets 2.2, while one from 0
    // to 2 stays at 2.
    if (local > e.length && e.start + e.length < duration()) {
        return e.length;
    }
    if (local < 0.0f && e.start > 0.0f) {
        return 0.0f;
    }
    return local;
}

void Sequence::DriveTo(float time, bool fireInner) {
    float clamped = std::clamp(time, 0.0f, duration());
    float previous = time_;
    time_ = clamped;
    auto show = [&](Element& e) {
        float local = LocalTime(e, time);
        // An unchanged time is skipped, so a finished tween stops writing and does not disturb
        // others on the same target.
        if (!e.reached || local != e.shown) {
            e.reached = true;
            e.shown = local;
            e.tween->Goto(local, fireInner, fireInner);
        }
    };
    // The starting value of -1 makes the first drive count as forwards and lets a callback at 0
    // fire. Elements run in placement order, not by start time.
    if (clamped >= previous) {
        for (size_t i = 0; i < elements_.size(); ++i) {
            Element& e = elements_[i];
            if (e.tween) {
                if (clamped >= e.start) {
                    show(e);
                }
            } else if (fireInner && e.start > previous && e.start <= clamped) {
                e.callback();
            }
        }
        return;
    }
    // Going back undoes later placements first, so where tweens share a target the earliest one
    // writes last.
    for (size_t i = elements_.size(); i-- > 0;) {
        Element& e = elements_[i];
        if (e.tween) {
            if (e.reached) {
                show(e);
            }
        } else if (fireInner && e.start < previous && e.start >= clamped) {
            e.callback();
        }
    }
}

void Sequence::OnCycleChanged(int fromCycle, int toCycle, bool fireInner) {
    bool forwards = toCycle > fromCycle;
    if (loopType() == LoopType::Yoyo) {
        // Forwards: finish the cycle in the direction it ran; backwards: go back to where it began.
        // The next cycle runs the other way from there.
        bool ranForwards = fromCycle % 2 == 0;
        // From cycle 0 to 1 this drives to the end, from 1 to 2 to the start. Going back from 1 to
        // 0 it drives to the end, where cycle 1 began.
        DriveTo(ranForwards == forwards ? duration() : 0.0f, fireInner);
        return;
    }
    if (forwards) {
        // Finish the cycle, then rewind everything inside for the next: restart loops show the start
        // again, incremental loops carry on from where this cycle left the targets.
        DriveTo(duration(), fireInner);
        Rewind(loopType() != LoopType::Incremental);
        return;
    }
    // Backwards across the start of a cycle (inside a sequence that runs backwards): the cycle before
    // is shown at its end. Incremental cycles are not undone.
    DriveTo(0.0f, fireInner);
    // This jump merely positions the timeline, so it must not fire the callbacks it crosses.
    DriveTo(duration(), false);
}

void Sequence::Rewind(bool restoreStart) {
    for (size_t i = elements_.size(); i-- > 0;) {
        Element& e = elements_[i];
        if (e.tween && e.reached) {
            e.tween->RewindForSequence(restoreStart);
        }
        // Cleared so that the next cycle shows the tween even if its time equals the one last
        // shown.
        e.reached = false;
    }
    // Below zero, so that a callback at time 0 fires again in the next cycle.
    time_ = -1.0f;
}

}  // namespace engine
