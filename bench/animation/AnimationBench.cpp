// Cost of the animation phase for a crowd: 100 characters of 11 bones, each
// playing a walk or idle clip (a rotation curve per bone and the hips' height),
// half of them blending between the two all the time. The budget is 0.25 ms a
// frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/content/AssetStore.h"
#include "platform/core/World.h"

using namespace engine;

namespace {

constexpr int kCharacters = 100;
constexpr float kFrame = 1.0f / 60.0f;

struct Bone {
    const char* name;
    int parent;  // index into kBones, -1 for the character's root
};
// 11 bones: hips, spine, head, and the upper and lower arms and legs.
constexpr Bone kBones[] = {{"Hips", -1},         {"Spine", 0},        {"Head", 1},
                           {"LeftUpperArm", 1},  {"LeftLowerArm", 3}, {"RightUpperArm", 1},
                           {"RightLowerArm", 5}, {"LeftUpperLeg", 0}, {"LeftLowerLeg", 7},
                           {"RightUpperLeg", 0}, {"RightLowerLeg", 9}};
constexpr int kBoneCount = sizeof(kBones) / sizeof(kBones[0]);

std::string PathOf(int bone) {
    std::string path = kBones[bone].name;
    for (int p = kBones[bone].parent; p >= 0; p = kBones[p].parent) {
        path = std::string(kBones[p].name) + "/" + path;
    }
    return path;
}

AnimationClip& MakeClip(content::AssetStore& store, const char* name, float swing) {
    AnimationClip& clip = store.Create<AnimationClip>();
    clip.SetName(name);
    clip.length = 1.0f;
    clip.loop = true;
    for (int b = 0; b < kBoneCount; ++b) {
        AnimationCurve curve;
        curve.path = PathOf(b);
        curve.property = AnimationProperty::LocalRotation;
        curve.interpolation = KeyInterpolation::Smooth;
        float s = (b % 2 ? 1.0f : -1.0f) * swing;
        curve.keys = {{0.0f, AnimationValue::Of(s, 0, 0)},
                      {0.25f, AnimationValue::Of(0, s * 0.2f, 0)},
                      {0.5f, AnimationValue::Of(-s, 0, 0)},
                      {0.75f, AnimationValue::Of(0, -s * 0.2f, 0)},
                      {1.0f, AnimationValue::Of(s, 0, 0)}};
        clip.curves.push_back(std::move(curve));
    }
    AnimationCurve height;
    height.path = "Hips";
    height.property = AnimationProperty::LocalPosition;
    height.interpolation = KeyInterpolation::Smooth;
    height.keys = {{0.0f, AnimationValue::Of(0, 1.0f, 0)},
                   {0.5f, AnimationValue::Of(0, 1.05f, 0)},
                   {1.0f, AnimationValue::Of(0, 1.0f, 0)}};
    clip.curves.push_back(std::move(height));
    return clip;
}

void BM_AnimateCrowd(benchmark::State& state) {
    World world;
    auto& store = world.GetSystem<content::AssetStore>();
    AnimationClip& idle = MakeClip(store, "Idle", 5.0f);
    AnimationClip& walk = MakeClip(store, "Walk", 30.0f);
    AnimatorController& controller = store.Create<AnimatorController>();
    controller.states.push_back({"Idle", &idle, 1.0f});
    controller.states.push_back({"Walk", &walk, 1.0f});

    for (int c = 0; c < kCharacters; ++c) {
        SceneObject& root = world.CreateObject("Character " + std::to_string(c));
        std::vector<SceneObject*> bones;
        for (int b = 0; b < kBoneCount; ++b) {
            Transform* parent =
                kBones[b].parent < 0 ? &root.transform() : &bones[kBones[b].parent]->transform();
            bones.push_back(&world.CreateObject(kBones[b].name, parent));
        }
        auto& animator = root.AddComponent<Animator>();
        animator.controller = &controller;
        animator.speed = 0.9f + 0.002f * c;
        if (c % 2 == 0) {
            animator.CrossFade("Walk", 1.0e6f);  // blending for the whole run
        }
    }
    auto& system = world.GetSystem<AnimationSystem>();
    system.OnAnimate(kFrame);  // binds the curves
    for (auto _ : state) {
        system.OnAnimate(kFrame);
    }
    state.counters["animators"] = system.count();
    // Seconds per frame (printed with an SI prefix, "u" for microseconds).
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimateCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
