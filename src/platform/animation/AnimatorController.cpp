/*
 * Checks an animator controller's states, parameters and transitions, then compiles them into
 * tables addressed by index. On load, validation runs first and a problem ends the load with a
 * ContentError; otherwise Build fills the parameter map and the transition lists. The parameter
 * and transition lookups share those tables and build them on first use when nothing has done so
 * yet. State lookups skip the tables and search the states by name.
 */
#include "platform/animation/AnimatorController.h"

#include <set>

#include "platform/animation/Animator.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"

namespace engine {

namespace {

// Decides whether a condition's test makes sense for a parameter's kind; Validate refuses the
// pairs that give false. For example, Greater on a Float passes, while Greater on a Bool does not.
bool TestFits(AnimatorConditionTest test, AnimatorParameterKind kind) {
    using T = AnimatorConditionTest;
    using K = AnimatorParameterKind;
    switch (test) {
        case T::True:
        case T::False:
            return kind == K::Bool;
        case T::Set:
            return kind == K::Trigger;
        case T::Greater:
        case T::Less:
            return kind == K::Float || kind == K::Integer;
        // Equality is limited to Integer, so a Float can only be compared with Greater or Less.
        case T::Equals:
        case T::NotEquals:
            return kind == K::Integer;
    }
    return false;
}

// The article is part of the result because Validate puts it at the end of a sentence, as in "the
// test Equals does not apply to 'pace', a Float".
const char* KindName(AnimatorParameterKind kind) {
    switch (kind) {
        case AnimatorParameterKind::Bool:
            return "a Bool";
        case AnimatorParameterKind::Trigger:
            return "a Trigger";
        case AnimatorParameterKind::Float:
            return "a Float";
        case AnimatorParameterKind::Integer:
            return "an Integer";
    }
    return "?";
}

const char* TestName(AnimatorConditionTest test) {
    switch (test) {
        case AnimatorConditionTest::True:
            return "True";
        case AnimatorConditionTest::False:
            return "False";
        case AnimatorConditionTest::Set:
            return "Set";
        case AnimatorConditionTest::Greater:
            return "Greater";
        case AnimatorConditionTest::Less:
            return "Less";
        case AnimatorConditionTest::Equals:
            return "Equals";
        case AnimatorConditionTest::NotEquals:
            return "NotEquals";
    }
    return "?";
}

}  // namespace

// Returns the first problem found, with a slash-separated path to the offending entry such as
// /transitions/2/conditions/0/test, or a Problem with empty text when all is well. States come
// first because the default state and the transitions are checked against the names collected
// there.
AnimationClip::Problem AnimatorController::Validate() const {
    std::set<std::string> stateNames;
    for (size_t s = 0; s < states.size(); ++s) {
        std::string at = "/states/" + std::to_string(s);
        if (states[s].name.empty()) {
            return {at + "/name", "a state needs a name"};
        }
        if (!stateNames.insert(states[s].name).second) {
            return {at + "/name", "a second state named '" + states[s].name + "'"};
        }
        if (states[s].speed < 0.0f) {
            return {at + "/speed", "a state's speed must be 0 or more"};
        }
    }
    // An empty default is allowed; defaultStateIndex then picks the first state.
    if (!defaultState.empty() && !stateNames.count(defaultState)) {
        return {"/defaultState", "no state named '" + defaultState + "'"};
    }
    std::set<int32_t> ids;
    for (size_t p = 0; p < parameters.size(); ++p) {
        const AnimatorParameter& parameter = parameters[p];
        std::string at = "/parameters/" + std::to_string(p);
        if (parameter.name.empty()) {
            return {at + "/name", "a parameter needs a name"};
        }
        // Uniqueness is tested on the hash, not the name, since parameterById_ is keyed by it. Two
        // different names with the same hash would otherwise share one entry, and the second
        // parameter could not be reached.
        if (!ids.insert(Animator::StringToHash(parameter.name)).second) {
            return {at + "/name", "a second parameter named '" + parameter.name + "' (or with the same id)"};
        }
        if (parameter.defaultValue.count != 1) {
            return {at + "/default", "a parameter's default is one number or true/false"};
        }
    }
    for (size_t t = 0; t < transitions.size(); ++t) {
        const AnimatorTransition& transition = transitions[t];
        std::string at = "/transitions/" + std::to_string(t);
        // Either anyState or a 'from' name must be given, not both. Once these two checks pass, an
        // empty 'from' means an any-state transition.
        if (transition.anyState && !transition.from.empty()) {
            return {at + "/from", "an any-state transition has no 'from' state"};
        }
        if (!transition.anyState && transition.from.empty()) {
            return {at, "a transition needs a 'from' state or \"anyState\": true"};
        }
        if (!transition.anyState && !stateNames.count(transition.from)) {
            return {at + "/from", "no state named '" + transition.from + "'"};
        }
        if (!stateNames.count(transition.to)) {
            return {at + "/to", "no state named '" + transition.to + "'"};
        }
        // An exit time of 0 counts as present here, because the optional is tested and not its
        // value.
        if (transition.conditions.empty() && !transition.exitTime) {
            return {at, "a transition needs conditions or an exit time"};
        }
        if (transition.exitTime && *transition.exitTime < 0.0f) {
            return {at + "/exitTime", "the exit time must be 0 or more"};
        }
        if (transition.duration < 0.0f) {
            return {at + "/duration", "the blend duration must be 0 or more seconds"};
        }
        for (size_t c = 0; c < transition.conditions.size(); ++c) {
            const AnimatorCondition& condition = transition.conditions[c];
            std::string conditionAt = at + "/conditions/" + std::to_string(c);
            const AnimatorParameter* parameter = nullptr;
            for (const AnimatorParameter& p : parameters) {
                if (p.name == condition.parameter) {
                    parameter = &p;
                }
            }
            if (!parameter) {
                return {conditionAt + "/parameter", "no parameter named '" + condition.parameter + "'"};
            }
            if (!TestFits(condition.test, parameter->kind)) {
                return {conditionAt + "/test", std::string("the test ") + TestName(condition.test) +
                                                   " does not apply to '" + parameter->name + "', " +
                                                   KindName(parameter->kind)};
            }
        }
    }
    return {};
}

// Validation must come before Build, which silently skips transitions it cannot resolve and so
// would hide the mistake from the content's author.
void AnimatorController::OnLoaded() {
    AnimationClip::Problem problem = Validate();
    if (!problem.text.empty()) {
        throw content::ContentError(content::ContentFile(assetPath()), problem.location, problem.text);
    }
    Build();
}

// Replaces the tables completely, so it can run again after the lists change; the lookups call it
// only while built_ is false. It is const because those lookups are, and it writes only cached
// data. Each transition list keeps the order of `transitions`.
void AnimatorController::Build() const {
    parameterById_.clear();
    for (size_t p = 0; p < parameters.size(); ++p) {
        parameterById_.emplace(Animator::StringToHash(parameters[p].name), static_cast<int>(p));
    }
    any_.clear();
    // One list per state, empty ones included, so a state's index is also its index here.
    fromState_.assign(states.size(), {});
    for (const AnimatorTransition& transition : transitions) {
        CompiledTransition compiled;
        compiled.from = transition.anyState ? -1 : FindState(transition.from);
        compiled.to = FindState(transition.to);
        // In `from`, -1 means either any state or a name that was not found, so anyState must tell
        // them apart. Without this check a transition from a misspelled state would land in any_
        // and apply to every state.
        if (compiled.to < 0 || (!transition.anyState && compiled.from < 0)) {
            continue;  // refused at load; a controller made in code that names no state is skipped
        }
        for (const AnimatorCondition& condition : transition.conditions) {
            auto it = parameterById_.find(Animator::StringToHash(condition.parameter));
            // A parameter that is not found is kept as index -1 rather than dropped, since
            // dropping the condition would make the transition easier to take.
            compiled.conditions.push_back(
                {it == parameterById_.end() ? -1 : it->second, condition.test, condition.threshold});
        }
        // -1 stands for no exit time. It cannot be confused with a real one in validated content,
        // where 0 is the smallest value allowed.
        compiled.exitTime = transition.exitTime ? *transition.exitTime : -1.0f;
        compiled.duration = transition.duration;
        compiled.canTransitionToSelf = transition.canTransitionToSelf;
        (compiled.from < 0 ? any_ : fromState_[compiled.from]).push_back(std::move(compiled));
    }
    built_ = true;
}

// Compares names exactly and returns the first match, or -1.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t s = 0; s < states.size(); ++s) {
        if (states[s].name == name) {
            return static_cast<int>(s);
        }
    }
    return -1;
}

int AnimatorController::FindParameter(int32_t id) const {
    if (!built_) {
        Build();
    }
    auto it = parameterById_.find(id);
    return it == parameterById_.end() ? -1 : it->second;
}

// Gives -1 only when there are no states. A default name that matches nothing, possible in a
// controller that was not validated, falls back to state 0.
int AnimatorController::defaultStateIndex() const {
    if (states.empty()) {
        return -1;
    }
    int index = defaultState.empty() ? 0 : FindState(defaultState);
    return index < 0 ? 0 : index;
}

const std::vector<AnimatorController::CompiledTransition>& AnimatorController::anyStateTransitions() const {
    if (!built_) {
        Build();
    }
    return any_;
}

// The reference points into the cached table, so it must not be held across another Build.
const std::vector<AnimatorController::CompiledTransition>& AnimatorController::transitionsFrom(
    int state) const {
    if (!built_) {
        Build();
    }
    // Static so that a reference to an empty list stays valid after the return; it answers for -1
    // and for indices past the last state.
    static const std::vector<CompiledTransition> kNone;
    return state >= 0 && state < static_cast<int>(fromState_.size()) ? fromState_[state] : kNone;
}

}  // namespace engine
