#pragma once
// The order in which the world calls behaviours, written down once.
//
// Creation and activation (outside the frame):
//   OnCreate   when added to an active object, or when the object is first activated
//   OnEnable   right after OnCreate, and whenever the behaviour or its object becomes active again
//   OnDisable  when the behaviour is disabled or its object deactivated (routines end with deactivation)
//   OnDestroy  at the end of the frame in which Destroy was called (OnDisable first if enabled), or at
//              once for DestroyImmediate; the object is dying from its first destroy callback on, and
//              freed by the batch that runs when no walk of the tree is left (World.h)
//   OnQuit     when the application quits
//
// One frame, World::Step(dt):

#include <array>

namespace engine {

enum class FramePhase {
    SampleInput,      ///< input systems read the pointer
    Start,            ///< OnStart of behaviours not yet started
    PhysicsSteps,     ///< per World::fixedDeltaTime step: OnPhysicsStep, simulate, contacts, step waits
    Frame,            ///< OnFrame
    AfterFrame,       ///< systems that move things every frame (navigation agents)
    RoutinesInvokes,  ///< routines and invokes that are due
    Tweens,           ///< tween update
    Animation,        ///< animators sample their states and write poses
    LateFrame,        ///< OnLateFrame
    EndOfFrame,       ///< due delayed destroys, every pending destroy, the batch that frees, a scene load
    Draw,             ///< draw systems
};

inline constexpr std::array kFrameOrder = {
    FramePhase::SampleInput, FramePhase::Start,           FramePhase::PhysicsSteps, FramePhase::Frame,
    FramePhase::AfterFrame,  FramePhase::RoutinesInvokes, FramePhase::Tweens,       FramePhase::Animation,
    FramePhase::LateFrame,   FramePhase::EndOfFrame,      FramePhase::Draw,
};

}  // namespace engine
