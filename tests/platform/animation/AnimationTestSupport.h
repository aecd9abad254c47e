/*
 * Builds small animation set-ups in memory so that a test can state its whole input in a few
 * lines. Free functions turn numbers into keys and curves. The fixture's methods put them into
 * clips, states and transitions that live in the world's asset store, and MakeFigure ties a
 * finished controller to three nested objects. Curve paths such as "Hips/Leg" are relative to the
 * figure's root, so they depend on the names given there.
 */
#pragma once
// Builders for the animation tests: clips and controllers made in code (owned
// by the world's asset store) and a small figure to animate.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/AssetStore.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Mathf.h"
#include "support/TestWorld.h"

namespace animation_test {

using namespace engine;

inline AnimationKey Key(float time, AnimationValue value) {
    return {time, value};
}

inline AnimationCurve Curve(std::string path, AnimationProperty property, std::vector<AnimationKey> keys,
                            KeyInterpolation interpolation = KeyInterpolation::Linear) {
    AnimationCurve c;
    c.path = std::move(path);
    c.property = property;
    c.interpolation = interpolation;
    c.keys = std::move(keys);
    return c;
}

/// A rotation curve that holds one yaw (degrees) for the whole clip.
inline AnimationCurve HoldYaw(std::string path, float yaw) {
    // A single key holds at all times, so the pose does not depend on when the clip is sampled.
    return Curve(std::move(path), AnimationProperty::LocalRotation, {Key(0, AnimationValue::Of(0, yaw, 0))});
}

/// The yaw of a local rotation, in (-180, 180].
inline float LocalYaw(const Transform& t) {
    // Euler angles may come back as 270 where a test wrote -90; measuring the difference from 0
    // gives -90 again.
    return Mathf::DeltaAngle(0.0f, t.localEulerAngles().y);
}

// Includes the parents' rotation and is not wrapped to a signed angle, unlike LocalYaw.
inline float WorldYaw(const Transform& t) {
    return t.eulerAngles().y;
}

/// A figure: "Figure" (with the animator) > "Hips" > "Leg".
struct Figure {
    SceneObject* root = nullptr;
    SceneObject* hips = nullptr;
    SceneObject* leg = nullptr;
    Animator* animator = nullptr;
};

class AnimatorTest : public testing_support::WorldTest {
protected:
    // Runs before the members and constructor body of a derived fixture, which already create
    // clips and controllers.
    AnimatorTest() { RegisterAnimationTypes(); }

    content::AssetStore& store() { return world().GetSystem<content::AssetStore>(); }

    // Curves and events keep the order given; nothing is sorted here.
    AnimationClip& MakeClip(std::string name, float length, bool loop, std::vector<AnimationCurve> curves,
                            std::vector<AnimationEvent> events = {}) {
        AnimationClip& clip = store().Create<AnimationClip>();
        clip.SetName(std::move(name));
        clip.length = length;
        clip.loop = loop;
        clip.curves = std::move(curves);
        clip.events = std::move(events);
        return clip;
    }

    AnimatorController& MakeController() { return store().Create<AnimatorController>(); }

    // The clip may be null, for a state that matters only to the transition table.
    static void AddState(AnimatorController& c, std::string name, AnimationClip* clip, float speed = 1.0f) {
        AnimatorState s;
        s.name = std::move(name);
        s.clip = clip;
        s.speed = speed;
        c.states.push_back(std::move(s));
    }
    static void AddParameter(AnimatorController& c, std::string name, AnimatorParameterKind kind,
                             float value = 0.0f) {
        c.parameters.push_back({std::move(name), kind, AnimationValue::Of(value)});
    }
    // An empty "from" makes a transition that leaves from any state. Use the returned reference
    // before adding another transition, since growth of the list may move its elements.
    static AnimatorTransition& AddTransition(AnimatorController& c, std::string from, std::string to,
                                             std::vector<AnimatorCondition> conditions = {},
                                             std::optional<float> exitTime = std::nullopt,
                                             float duration = 0.0f) {
        AnimatorTransition t;
        // Must be read before the next line moves the string away.
        t.anyState = from.empty();
        t.from = std::move(from);
        t.to = std::move(to);
        t.conditions = std::move(conditions);
        t.exitTime = exitTime;
        t.duration = duration;
        c.transitions.push_back(std::move(t));
        return c.transitions.back();
    }

    // A null controller is allowed and gives an animator with nothing to play.
    Figure MakeFigure(AnimatorController* controller, std::string name = "Figure") {
        Figure f;
        f.root = &world().CreateObject(std::move(name));
        f.hips = &world().CreateObject("Hips", &f.root->transform());
        f.leg = &world().CreateObject("Leg", &f.hips->transform());
        f.animator = &f.root->AddComponent<Animator>();
        f.animator->controller = controller;
        return f;
    }
};

}  // namespace animation_test
