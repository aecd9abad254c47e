#pragma once
// A sequence places tweens and callbacks on one timeline and drives them.
//
// Placement: every placed element notes its start time; a tween's start
// includes its own delay. Append places at the current end of the sequence,
// Join at the start time noted last, Insert at a given time. A placed tween
// with endless loops plays one cycle. The sequence lasts until the end of its
// latest element. Its own ease maps the sequence's time (unset means linear);
// an ease that overshoots carries the elements that end with the sequence past
// their end (and those that begin it before their start).
//
// A callback fires when the shown time passes it, in either direction: forwards
// once the time reaches it, backwards once the time comes back to it. So a
// back-and-forth loop fires the callback at its turn once, and the one at the
// start when it comes back there, as the start of a new cycle would.

#include <vector>

#include "platform/tween/Tween.h"

namespace engine {

class Sequence final : public Tween {
public:
    Sequence() : Tween(0.0f) {}

    bool IsSequence() const override { return true; }

    /// Places `tween` at the current end. A tween that has started or sits in another sequence is
    /// refused with a warning.
    Sequence& Append(const TweenPtr& tween);
    /// Places `tween` at the start time of the element placed last.
    Sequence& Join(const TweenPtr& tween);
    /// Places `tween` at `seconds` from the start of the sequence.
    Sequence& Insert(float seconds, const TweenPtr& tween);
    /// Places `callback` at the current end.
    Sequence& AppendCallback(TweenCallback callback);
    /// Places `callback` at `seconds` from the start of the sequence.
    Sequence& InsertCallback(float seconds, TweenCallback callback);
    /// Moves the end of the sequence `seconds` later.
    Sequence& AppendInterval(float seconds);

    /// Number of placed tweens and callbacks.
    size_t elementCount() const { return elements_.size(); }

protected:
    void Render(float position, bool fireInner) override;
    void OnCycleChanged(int fromCycle, int toCycle, bool fireInner) override;
    void Rewind(bool restoreStart) override;

private:
    struct Element {
        float start = 0.0f;   // seconds from the start of the sequence, delay included
        float length = 0.0f;  // seconds the tween plays inside the sequence
        TweenPtr tween;       // or, when empty, a callback
        TweenCallback callback;
        bool reached = false;  // the tween has been shown in this cycle
        float shown = 0.0f;    // tween time last shown, while reached
    };

    bool Place(float at, const TweenPtr& tween);
    void PlaceCallback(float at, TweenCallback callback);
    /// Shows sequence time `time` (seconds, may leave [0, duration] when the ease overshoots).
    void DriveTo(float time, bool fireInner);
    /// The time inside `e` at sequence time `time`: clamped to the element, except past the ends of
    /// the sequence for the elements that end or begin it.
    float LocalTime(const Element& e, float time) const;
    bool CanChange(const char* what) const;

    std::vector<Element> elements_;
    float lastStart_ = 0.0f;
    float time_ = -1.0f;  // sequence time last shown, within [0, duration]; -1 before the first of a cycle
};

}  // namespace engine
