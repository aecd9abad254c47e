#pragma once
// The Animator component: plays an AnimatorController on its scene object and
// the objects below it. The animation system advances every active and enabled
// animator once a frame, after the tweens and before OnLateFrame, with scaled
// game time (or unscaled time, when it asks for it); it then writes the pose and fires the clip events that
// play passed. Setting a parameter, Play and CrossFade change the animator's state at once; the pose they
// lead to is written in the next animation phase.
//
//   static const int32_t kMove = Animator::StringToHash("move");   // once
//   animator.SetBool(kMove, true);
//   animator.Play("Take Hit");
//
// A disabled animator (or one on an inactive object) writes nothing and keeps its state, so the objects
// stay in the last pose (a ragdoll takes over from there); enabled again it continues where it stood.
// Curves bind to objects by path the first time the animator plays; a path that resolves to nothing is
// skipped with one warning per animator and path. An unknown parameter or state name is one warning per
// animator and name, never an error.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/AnimatableProperties.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {

class Animator : public Behaviour {
public:
    /// The accessor of a component property that a curve drives, as its layer registered it; none for
    /// transform properties and Active.
    using PropertyAccessor =
        std::variant<std::monostate, const AnimatableProperty<float>*, const AnimatableProperty<Vector2>*,
                     const AnimatableProperty<Color>*>;

    /// What the animator plays; none writes nothing. Changing it starts over with its defaults.
    Ref<AnimatorController> controller;
    /// Play speed of every state, >= 0 (0 holds the pose).
    float speed = 1.0f;
    /// Plays in unscaled time, so it keeps moving while the game is paused (screens); else game time.
    bool unscaledTime = false;

    /// The id of a parameter or state name: a stable 32-bit hash (FNV-1a of the UTF-8 bytes).
    static int32_t StringToHash(std::string_view name);

    // ---- Parameters, by name or by id (StringToHash of the name). A name or id the controller does not
    // have, or a parameter of another kind, is one warning per animator and name; getters then answer
    // false or 0. ----
    /// Sets a Bool parameter.
    void SetBool(std::string_view name, bool value);
    void SetBool(int32_t id, bool value);
    /// The value of a Bool parameter (its default until set).
    bool GetBool(std::string_view name) const;
    bool GetBool(int32_t id) const;
    /// Sets a Float parameter.
    void SetFloat(std::string_view name, float value);
    void SetFloat(int32_t id, float value);
    /// The value of a Float parameter.
    float GetFloat(std::string_view name) const;
    float GetFloat(int32_t id) const;
    /// Sets an Integer parameter.
    void SetInteger(std::string_view name, int value);
    void SetInteger(int32_t id, int value);
    /// The value of an Integer parameter.
    int GetInteger(std::string_view name) const;
    int GetInteger(int32_t id) const;
    /// Sets a trigger; it stays set until a transition consumes it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void SetTrigger(int32_t id);
    /// Clears a trigger that no transition has consumed.
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int32_t id);
    /// Whether a trigger is set (not yet consumed).
    bool IsTriggerSet(std::string_view name) const;

    // ---- States. An unknown state name is one warning per animator and name. ----
    /// Enters `state` at once, from its start, ending any blend.
    void Play(std::string_view state);
    /// Blends from what plays now to `state` (from its start) over `seconds`; 0 is Play.
    void CrossFade(std::string_view state, float seconds);
    /// The state playing (the one being blended to during a blend); "" without a controller.
    const std::string& currentStateName() const;
    /// Whether `state` is the current state.
    bool IsInState(std::string_view state) const;
    /// Passes of the current state's clip played so far: 0.5 half way through the first pass; a looping
    /// clip goes on past 1, a clip that does not loop stops at 1. A state without a clip reports 1.
    float normalizedTime() const;
    /// Whether a blend is under way.
    bool IsInTransition() const;

    /// Binds the curves to objects again (after the objects below the animator changed) and starts over:
    /// the default state, the parameters' defaults.
    void Rebind();

    /// One animation step of `dt` seconds: advances the states, takes a transition, writes the pose, then
    /// fires the events that play passed. The animation system calls it; tests may too.
    void Animate(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // What one bound curve writes: the object (and, for component properties, the component and its
    // accessor) by id.
    struct Channel {
        ObjectId object;
        ObjectId component;  // the owner of `accessor`; none for transform properties and Active
        AnimationProperty property = AnimationProperty::LocalPosition;
        PropertyAccessor accessor;
    };
    // Per clip of the controller: the channel each curve writes, or -1 when its path resolved to nothing.
    struct ClipBinding {
        ObjectId clip;
        std::vector<int> channelOfCurve;
    };
    // One state being played: which state, how far in (seconds of its clip, not wrapped), where it stood
    // before the last advance, and whether the next advance fires events at exactly its start.
    struct Playback {
        int state = -1;
        double seconds = 0.0;
        double previousSeconds = 0.0;
        bool includeStart = true;
    };

    /// The controller, with this animator's parameters and state set up for it (again when it changed).
    const AnimatorController* EnsureController();
    /// The controller, resolved cheaply once it is set up.
    const AnimatorController* Controller() const;
    /// Whether the parameters and state belong to the current controller.
    bool Ready() const;
    void Bind();
    int BindCurve(const AnimationClip& clip, const AnimationCurve& curve);
    SceneObject* ResolvePath(std::string_view path) const;
    int ParameterIndex(std::string_view name, AnimatorParameterKind kind) const;
    int ParameterIndex(int32_t id, AnimatorParameterKind kind) const;
    int CheckedKind(int index, AnimatorParameterKind kind, const std::string& label) const;
    int StateIndex(std::string_view name) const;
    template <class Key>
    void SetParameter(Key key, AnimatorParameterKind kind, double value);
    template <class Key>
    double GetParameter(Key key, AnimatorParameterKind kind) const;

    void Enter(int state, float blendSeconds);
    void Advance(Playback& playback, float step, std::vector<AnimationEvent>* events) const;
    bool TakeTransition();
    bool ConditionsHold(const AnimatorController::CompiledTransition& t) const;
    bool ExitTimeReached(float exitTime) const;
    const AnimationClip* ClipOf(int state) const;
    double NormalizedAt(int state, double seconds) const;

    void Sample(const Playback& playback, std::vector<PoseValue>& pose, std::vector<uint8_t>& has) const;
    PoseValue ReadChannel(const Channel& channel) const;
    void WriteChannel(const Channel& channel, const PoseValue& value) const;
    void WritePose();
    void FireEvent(const AnimationEvent& event);

    std::string Describe() const;
    void WarnOnce(const std::string& key, const std::string& problem) const;

    // The per-animator data of the controller, set up again when the controller changes. Until the first
    // change or step the getters answer from the controller's defaults.
    ObjectId boundController_;
    std::vector<double> parameters_;  // a Bool or Trigger as 0/1
    Playback current_;
    bool blending_ = false;

    // Curves bound to objects, on the first animation step.
    bool bound_ = false;
    std::vector<Channel> channels_;
    std::vector<ClipBinding> clipBindings_;
    std::vector<int> bindingOfState_;  // index into clipBindings_, -1 for a state without a clip

    // A blend: from a state still playing (fromPlaying_) or from the pose held when it began.
    bool fromPlaying_ = false;
    Playback from_;
    double blendElapsed_ = 0.0;  // seconds, summed like the states' times
    double blendDuration_ = 0.0;
    std::vector<PoseValue> held_;

    // Scratch for sampling, kept to avoid allocating every frame.
    std::vector<PoseValue> poseA_, poseB_;
    std::vector<uint8_t> hasA_, hasB_;
    std::vector<AnimationEvent> dueEvents_;

    mutable std::set<std::string> warned_;
};

}  // namespace engine
