#pragma once
// A tween drives a value over time. The world's TweenManager owns every
// running tween and updates it once a frame with scaled game time; callers
// keep a TweenPtr to control it later (kill, complete, ask its state). A tween
// names its target by ObjectId, so it ends quietly when the target is
// destroyed. A tween placed into a Sequence is driven by that sequence instead.
//
// Timeline of one tween: delay, then `loops` cycles of `duration` seconds.
// Each cycle maps its progress through the ease; back-and-forth loops run
// every second cycle backwards; incremental loops continue from where the
// previous cycle ended. Every cycle boundary is passed in turn, also when one
// frame spans several cycles, so a looping sequence plays each cycle whole.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace engine {

class Sequence;
class Tween;
using TweenPtr = std::shared_ptr<Tween>;
using TweenCallback = std::function<void()>;

/// How a cycle follows the previous one. Numbers are stored in authored data.
enum class LoopType : int32_t {
    Restart = 0,      ///< each cycle starts again from the start value
    Yoyo = 1,         ///< every second cycle runs backwards
    Incremental = 2,  ///< each cycle continues from where the previous one ended
};

/// A parameter set: ease, loops and delay, applied together with Tween::SetAs.
struct TweenParams {
    Ease ease = Ease::Unset;
    int loops = 1;  ///< 0 counts as 1; -1 and below mean endless
    LoopType loopType = LoopType::Restart;
    float delay = 0.0f;  ///< seconds

    TweenParams& SetEase(Ease e) {
        ease = e;
        return *this;
    }
    TweenParams& SetLoops(int count, LoopType type = LoopType::Restart) {
        loops = count;
        loopType = type;
        return *this;
    }
    TweenParams& SetDelay(float seconds) {
        delay = seconds;
        return *this;
    }
};

/// The loop-count rule: 0 becomes 1, anything below -1 becomes -1 (endless).
int NormalizeLoops(int loops);

/// Cycle boundaries one update passes one by one; past that many (cycles far shorter than a frame)
/// the ones in between are skipped, so that no update can take unbounded time.
inline constexpr int kMaxCyclesPerUpdate = 10000;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween() = default;

    // ---- Settings (before the tween starts) ----
    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = kDefaultPeriod);
    /// `loops`: 0 counts as 1; -1 and below loop endlessly.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Seconds before the first cycle starts.
    Tween& SetDelay(float seconds);
    /// Replaces ease, loops, loop kind and delay with the set's, and clears the callbacks (start,
    /// update, completion, kill); the target stays.
    Tween& SetAs(const TweenParams& params);
    /// The object whose destruction ends this tween, and by which Tweens::Kill finds it.
    Tween& SetTarget(ObjectId target);
    /// Runs once, when the first cycle begins (after the delay).
    Tween& OnStart(TweenCallback callback);
    /// Runs after every update that moved the tween.
    Tween& OnUpdate(TweenCallback callback);
    /// Runs when the last cycle ends, or when the tween is completed.
    Tween& OnComplete(TweenCallback callback);
    /// Runs when the tween is killed (also after it completes by itself).
    Tween& OnKill(TweenCallback callback);

    // ---- Control ----
    /// Stops the tween where it is; with `complete`, first jumps it to its end (without the callbacks
    /// placed inside a sequence). No effect once the tween has ended or when it is inside a sequence.
    void Kill(bool complete = false);
    /// Jumps to the end state and fires the completion callback. For a sequence, `withCallbacks`
    /// decides whether the callbacks placed inside it fire as the jump passes them. An endless tween
    /// has no end and is left alone.
    void Complete(bool withCallbacks = false);

    // ---- State ----
    /// Still running or waiting (not completed, not killed).
    bool IsActive() const { return !ended_; }
    bool IsComplete() const { return complete_; }
    /// True once the first cycle has begun.
    bool IsStarted() const { return started_; }
    bool IsInSequence() const { return nested_; }
    virtual bool IsSequence() const { return false; }

    Ease ease() const { return ease_; }
    /// The ease actually used: Unset maps to kDefaultEase for a tween and to Linear for a sequence.
    Ease EffectiveEase() const;
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    float delay() const { return delay_; }
    ObjectId target() const { return target_; }
    /// Seconds of one cycle.
    float duration() const { return duration_; }
    /// Seconds of all cycles, without the delay; a negative value for an endless tween.
    float FullDuration() const;
    /// Seconds played since the first cycle began (delay excluded).
    float Elapsed() const { return static_cast<float>(elapsed_); }
    /// Cycles finished so far.
    int CompletedLoops() const;

    /// Advances a free tween by `dt` seconds; the manager calls this once a frame.
    void Update(float dt);

protected:
    explicit Tween(float duration);

    /// Reads the start values from the target; runs once, when the first cycle begins.
    virtual void Startup() {}
    /// Shows progress `position` (eased; cycle index added for incremental loops). Inside a sequence
    /// whose ease overshoots, `position` may leave [0, 1]: the motion carries on past its ends at the
    /// speed of one cycle. `fireInner` tells a sequence whether to fire the callbacks placed inside it.
    virtual void Render(float position, bool fireInner) = 0;
    /// Called at each cycle boundary passed, one at a time (`toCycle` is `fromCycle` plus or minus one,
    /// except when an update spans more than kMaxCyclesPerUpdate cycles), before rendering the new one.
    virtual void OnCycleChanged(int /*fromCycle*/, int /*toCycle*/, bool /*fireInner*/) {}
    /// Inside a sequence that loops incrementally, when the tween is reached again in a later cycle:
    /// reads its start from the target again and keeps the change it makes, so that the cycle carries
    /// on from where the last one left the target. The default reads the start values again.
    virtual void ContinueFromTarget() { Startup(); }
    /// Inside a sequence, when its cycle starts again: `restoreStart` shows the tween's start state
    /// (restart loops); without it the shown values stay (incremental loops carry on from them).
    virtual void Rewind(bool restoreStart);
    /// Whether the target is still there; a tween without target is always alive.
    bool TargetAlive() const;
    void SetDuration(float seconds) { duration_ = seconds; }

private:
    friend class Sequence;

    /// Shows the state `time` seconds after the first cycle began. `fireOwn` runs this tween's
    /// callbacks, `fireInner` those placed inside a sequence.
    void Goto(double time, bool fireOwn, bool fireInner);
    /// Rewinds a tween inside a sequence to its start, so that the sequence can play it again (see Rewind).
    void RewindForSequence(bool restoreStart);
    int EffectiveLoops() const;
    void End();

    float duration_ = 0.0f;
    Ease ease_ = Ease::Unset;
    float overshoot_ = kDefaultOvershoot;
    float period_ = kDefaultPeriod;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    float delay_ = 0.0f;
    ObjectId target_{};
    TweenCallback onStart_, onUpdate_, onComplete_, onKill_;

    // Accumulated in double so that n frames of 1/n s add up to a whole second.
    double delayLeft_ = 0.0;
    double elapsed_ = 0.0;
    int cycle_ = 0;  // cycle last shown
    bool started_ = false;
    bool complete_ = false;
    bool ended_ = false;
    bool nested_ = false;
    bool continuePending_ = false;  // rewound by an incremental sequence: ContinueFromTarget when reached
};

}  // namespace engine
