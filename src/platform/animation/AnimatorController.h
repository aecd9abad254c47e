#pragma once
// An animator controller: the parameters, states and transitions that an
// Animator plays. A shared asset; each Animator keeps its own parameter values
// and play state.
//
// The file format (content/assets/animation/<name>.asset.json):
//
//   {
//     "type": "AnimatorController",
//     "parameters": [
//       {"name": "move", "kind": "Bool", "default": false},
//       {"name": "hit", "kind": "Trigger"},
//       {"name": "speed", "kind": "Float", "default": 1.5},
//       {"name": "variant", "kind": "Integer", "default": 0}
//     ],
//     "defaultState": "Idle",                       "" means the first state
//     "states": [
//       {"name": "Idle", "clip": {"asset": "assets/animation/Idle.asset.json"}},
//       {"name": "Walk", "clip": {"asset": "assets/animation/Walk.asset.json"}, "speed": 1.2},
//       {"name": "Rest"}                             no clip: writes nothing
//     ],
//     "transitions": [
//       {"from": "Idle", "to": "Walk", "duration": 0.2,
//        "conditions": [{"parameter": "move", "test": "True"}]},
//       {"from": "Take Hit", "to": "Idle", "exitTime": 0.9, "duration": 0.1},
//       {"anyState": true, "to": "Take Hit", "conditions": [{"parameter": "hit", "test": "Set"}]}
//     ]
//   }
//
// Condition tests: True / False (a Bool), Set (a Trigger), Greater / Less than `threshold` (a Float or an
// Integer), Equals / NotEquals `threshold` (an Integer).
//
// Each frame the animator first advances the states it plays, then looks for one transition to take:
// any-state transitions first, then those from the current state, each list in authored order. A
// transition is taken when all its conditions hold and, when it has an `exitTime` (a fraction of the
// state's clip; 0.9 = nine tenths in), when play has just reached that point (in every pass of a looping
// clip when exitTime < 1). Taking it consumes the triggers its conditions test and blends to `to` over
// `duration` seconds (0 switches at once). A trigger stays set until a transition consumes it or
// ResetTrigger clears it. An any-state transition does not restart the state it leads to while that state
// plays, unless `canTransitionToSelf`.
//
// Load errors (file and JSON location): a transition naming a state that does not exist, a condition
// naming an unknown parameter or testing it in a way its kind does not allow, a transition with neither
// conditions nor an exit time, two states or two parameters with one name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Asset.h"
#include "platform/core/Ref.h"

namespace engine {

enum class AnimatorParameterKind { Bool, Trigger, Float, Integer };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Bool;
    /// The starting value: true/false for a Bool (a Trigger starts unset), a number for a Float or Integer.
    AnimationValue defaultValue = AnimationValue::Of(0.0f);
};

struct AnimatorState {
    std::string name;
    /// None: the state writes nothing (its normalized time counts as 1).
    Ref<AnimationClip> clip;
    /// Play speed, a factor of the clip's own speed, >= 0.
    float speed = 1.0f;
};

enum class AnimatorConditionTest {
    True,       ///< a Bool is true
    False,      ///< a Bool is false
    Set,        ///< a Trigger is set (taking the transition consumes it)
    Greater,    ///< a Float or Integer is greater than the threshold
    Less,       ///< a Float or Integer is less than the threshold
    Equals,     ///< an Integer equals the threshold
    NotEquals,  ///< an Integer differs from the threshold
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionTest test = AnimatorConditionTest::True;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    /// The state it leaves; empty when `anyState`.
    std::string from;
    /// Taken from whichever state plays.
    bool anyState = false;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    /// Fraction of the `from` state's clip at which the transition may be taken; none: at any time.
    std::optional<float> exitTime;
    /// Blend time in seconds, >= 0.
    float duration = 0.0f;
    /// For any-state transitions: may restart the state that already plays.
    bool canTransitionToSelf = false;
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    /// Empty: the first state.
    std::string defaultState;
    std::vector<AnimatorTransition> transitions;

    /// The first problem with the authored data (location and text; empty text when all is well).
    AnimationClip::Problem Validate() const;
    /// Checks the authored data (a bad controller is a content error) and builds the lookups.
    void OnLoaded() override;
    /// Call after changing the controller in code once an animator has used it.
    void Changed() { built_ = false; }

    // ---- Lookups for animators (built on first use) ----
    /// Index of the parameter with this id (Animator::StringToHash of its name), or -1.
    int FindParameter(int32_t id) const;
    /// Index of the state with this name, or -1.
    int FindState(std::string_view name) const;
    int defaultStateIndex() const;

    /// A transition with its states and parameters resolved to indices.
    struct CompiledTransition {
        int from = -1;  ///< -1 for any state
        int to = -1;
        struct Condition {
            int parameter = -1;
            AnimatorConditionTest test = AnimatorConditionTest::True;
            float threshold = 0.0f;
        };
        std::vector<Condition> conditions;
        float exitTime = -1.0f;  ///< < 0: none
        float duration = 0.0f;
        bool canTransitionToSelf = false;
    };
    /// Any-state transitions, in authored order.
    const std::vector<CompiledTransition>& anyStateTransitions() const;
    /// Transitions from state `state`, in authored order.
    const std::vector<CompiledTransition>& transitionsFrom(int state) const;

private:
    void Build() const;
    mutable bool built_ = false;
    mutable std::unordered_map<int32_t, int> parameterById_;
    mutable std::vector<CompiledTransition> any_;
    mutable std::vector<std::vector<CompiledTransition>> fromState_;
};

}  // namespace engine

namespace engine::content {

/// An optional number: null or absent for none.
template <>
struct FieldTraits<std::optional<float>> {
    static void Read(std::optional<float>& value, const Json& j, ReadContext& c) {
        if (j.is_null()) {
            value.reset();
        } else {
            value = static_cast<float>(detail::ReadNumber(j, c));
        }
    }
    static void Write(const std::optional<float>& value, Json& j) {
        j = value ? Json(*value) : Json(nullptr);
    }
    static void Remap(std::optional<float>&, const RemapContext&) {}
};

}  // namespace engine::content
