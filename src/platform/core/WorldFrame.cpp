// One frame, phase by phase in the order of kFrameOrder (Lifecycle.h), and the walks over the behaviours
// that the phases make.

#include <stdexcept>
#include <string>

#include "platform/core/World.h"

namespace engine {

void World::ApplyTimeSettings(const TimeSettings& settings) {
    if (walkingTree()) {
        throw std::logic_error("World::ApplyTimeSettings was called from inside a frame or a callback");
    }
    if (std::string problem = settings.Problem(); !problem.empty()) {
        throw std::invalid_argument("time settings: " + problem);
    }
    fixedDeltaTime_ = settings.fixedDeltaTime;
    maximumDeltaTime_ = settings.maximumDeltaTime;
    maximumStepsPerFrame_ = StepsWithin(maximumDeltaTime_, fixedDeltaTime_);
}

void World::Step(float dt) {
    if (walkingTree()) {
        throw std::logic_error("World::Step was called from inside a frame or a callback");
    }
    CurrentScope current(*this);
    profile_.BeginFrame(frame_ + 1);
    if (!pendingScene_.empty()) {
        ApplySceneLoad();
        profile_.Lap(ProfilePhase::SceneLoads);
    }
    // Whatever a callback throws, the world is outside a frame again afterwards.
    struct FrameScope {
        World& world;
        explicit FrameScope(World& w) : world(w) { world.inFrame_ = true; }
        ~FrameScope() {
            world.inFrame_ = false;
            world.inPhysicsStep_ = false;
            world.profile_.DropFrame();  // counted only when it ran to its end
        }
    } frame(*this);

    ++frame_;
    unscaledDeltaTime_ = dt;
    unscaledTime_ += dt;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;

    phase_ = FramePhase::SampleInput;
    ForEachSystem([&](WorldSystem& s) { s.OnSampleInput(); });
    profile_.Lap(ProfilePhase::Input);

    phase_ = FramePhase::Start;
    RunStarts();
    profile_.Lap(ProfilePhase::Behaviours);

    phase_ = FramePhase::PhysicsSteps;
    int steps = 0;
    while (fixedTime_ + fixedDeltaTime_ <= time_ + kTimeEpsilon) {
        if (++steps > maximumStepsPerFrame_) {
            fixedTime_ = time_;  // far behind (a long stall): drop the backlog rather than spiral
            break;
        }
        inPhysicsStep_ = true;
        fixedTime_ += fixedDeltaTime_;
        ++physicsSteps_;
        ForEachLiveBehaviour([](Behaviour& b) { b.OnPhysicsStep(); });
        ForEachSystem(
            [&](WorldSystem& s) { s.OnSimulate(fixedDeltaTime_); });  // contacts are delivered in here
        ResumeDue(RoutineWait::Kind::NextPhysicsStep);
        inPhysicsStep_ = false;
    }
    profile_.Lap(ProfilePhase::Physics);

    phase_ = FramePhase::Frame;
    ForEachLiveBehaviour([](Behaviour& b) { b.OnFrame(); });
    profile_.Lap(ProfilePhase::Behaviours);

    phase_ = FramePhase::AfterFrame;
    ForEachSystem([&](WorldSystem& s) { s.OnAfterFrame(deltaTime_); });
    profile_.Lap(ProfilePhase::Navigation);

    phase_ = FramePhase::RoutinesInvokes;
    ResumeDue(RoutineWait::Kind::Seconds);
    RunDueInvokes();
    profile_.Lap(ProfilePhase::Routines);

    phase_ = FramePhase::Tweens;
    ForEachSystem([&](WorldSystem& s) { s.OnTweenUpdate(deltaTime_); });
    profile_.Lap(ProfilePhase::Tweens);

    phase_ = FramePhase::Animation;
    ForEachSystem([&](WorldSystem& s) { s.OnAnimate(deltaTime_); });
    profile_.Lap(ProfilePhase::Animation);

    phase_ = FramePhase::LateFrame;
    ForEachLiveBehaviour([](Behaviour& b) { b.OnLateFrame(); });
    profile_.Lap(ProfilePhase::Behaviours);

    // Every walk of the frame is over: this is where destroyed objects are freed.
    phase_ = FramePhase::EndOfFrame;
    ProcessDestroys();
    FreeDeadObjects();
    CollectFinishedRoutines();
    profile_.Lap(ProfilePhase::Destroys);
    if (!pendingScene_.empty()) {
        ApplySceneLoad();
        FreeDeadObjects();
        profile_.Lap(ProfilePhase::SceneLoads);
    }

    phase_ = FramePhase::Draw;
    ForEachSystem([&](WorldSystem& s) { s.OnDraw(); });  // a draw system may lap its interface part itself
    profile_.Lap(ProfilePhase::Drawing);
    profile_.EndFrame();
}

template <class F>
void World::ForEachLiveBehaviour(F&& call) {
    // Index loop over the live list: behaviours added meanwhile are not started yet and are skipped.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->dying_ && b->started_ && b->enabled_ && b->sceneObject().activeInHierarchy()) {
            call(*b);
        }
    }
}

void World::RunStarts() {
    // Behaviours created by an OnStart are started in the same pass.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->dying_ && !b->started_ && b->created_ && b->enabled_ &&
            b->sceneObject().activeInHierarchy()) {
            b->started_ = true;
            b->OnStart();
        }
    }
}

}  // namespace engine
