#pragma once
// The player character: drag aiming of the aim pivot while standing at a stop
// (a full turn per view width, at most 90 degrees either side of the heading
// the character stopped with), the aim ray that publishes the enemy in the line
// of sight every physics step, walking and stopping along the path, and the
// finish-line feedback. Move, Stop, OnFinishLine and the two camera operations
// are called by authored bindings (channel listeners, path triggers).

#include <set>
#include <string>

#include "events/GameEvent.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "platform/splines/PathFollower.h"

namespace bulwark::combat {

class PlayerController : public engine::Behaviour {
public:
    /// Priority that gives a virtual camera the view over the game and interface cameras (10 and 11).
    static constexpr int kSceneCameraPriority = 12;
    /// Priority that gives the view back.
    static constexpr int kBackgroundCameraPriority = 8;
    /// Length of the aim ray, world units.
    static constexpr float kAimRayLength = 1000.0f;

    /// Moves the character along its path; only its follow flag is used (authored, required).
    engine::Ref<engine::PathFollower> follower;
    /// The character's animator: bool "move" here, state "Take Hit" when a bullet hits (authored, required).
    engine::Ref<engine::Animator> playerAnimator;
    /// Origin of the aim ray, which runs along this object's forward axis (authored, required).
    engine::Ref<engine::SceneObject> raySpawnPoint;
    /// The shared aim target of `world` (the current one by default): the deadPoint of the enemy the aim
    /// ray saw in the last physics step, or none. Only this component writes it; enemies copy it into the
    /// bullets they fire. Each world keeps its own, none in a new world.
    static engine::Ref<engine::SceneObject>& target(engine::World& world = engine::World::Current()) {
        return world.Local<AimTarget>().value;
    }
    /// The aim target this component set in the last physics step, or none.
    engine::Ref<engine::SceneObject> selection;
    /// Raised by OnFinishLine (authored, required).
    engine::Ref<events::FinishLineTouchGameEvent> finishLineTouchGameEvent;
    /// The character's heading (degrees, (-180, 180]) captured by the last Stop: the centre of the limit.
    float currentRot = 0.0f;
    /// Whether drags turn the aim pivot; true only while standing.
    bool touch = false;

    /// See combat::WrapAngle: degrees into (-180, 180].
    static float WrapAngle(float angle);

    /// Starts the walk: own box collider off, follow on, "move" on, drags off.
    void Move();
    /// Halts the walk and enables aiming, centred on the character's present heading.
    void Stop();
    /// Two success pulses 0.2 s apart and the finish-line channel, raised at once.
    void OnFinishLine();
    /// Gives `virtualCam` the view (priority 12). Nothing for none.
    void ChangeCamForScene(engine::VirtualCamera* virtualCam);
    /// Gives the view back from `virtualCam` (priority 8). Nothing for none.
    void BackGameCamForScene(engine::VirtualCamera* virtualCam);

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

private:
    friend void RegisterCombatTypes();

    struct AimTarget {  // the world's value of target()
        engine::Ref<engine::SceneObject> value;
    };

    /// The scene's main camera from the start on; converts the pointer to viewport coordinates.
    engine::Ref<engine::Camera> cam;
    /// The aim pivot turned by drags (authored, required).
    engine::Ref<engine::SceneObject> TurnTarget;
    /// The centre the pivot is placed about (authored, required).
    engine::Ref<engine::SceneObject> parentObj;
    /// Distance of the pivot from the centre, world units.
    float distanceToTarget = 10.0f;
    /// Viewport coordinates of the pointer at the previous drag sample.
    engine::Vector3 previousPosition{};
    /// Objects tagged "Enemy" without an EnemyController that the ray has met, each warned about once.
    std::set<uint64_t> warnedEnemies_;
};

}  // namespace bulwark::combat
