#pragma once
// The physics layer's world system: owns the Bullet world and mirrors the
// scene's bodies, colliders and joints into it.
//
// Each fixed step (OnSimulate, after every OnPhysicsStep):
//   1. sync: colliders, bodies and joints that were added, enabled, disabled, reshaped, re-layered or
//      moved by game code are pushed into Bullet (static colliders and kinematic bodies follow their
//      transforms; a moved simulated body is teleported);
//   2. Bullet steps once by the fixed step;
//   3. simulated bodies write their poses back to their transforms (parents before children);
//   4. the contacts of the step are delivered: collision begin (first step of a contact), stay (every step
//      the contact lasts, the first included) and end; trigger enter and exit. Each goes to the enabled
//      behaviours on the collider's object and then on its body's object.
// A contact needs a body (simulated or kinematic, or a character mover) on at least one side, and the
// layer collision matrix must let the two colliders' layers collide. A collider disabled or destroyed
// (also at once) inside a callback gets no further callbacks and is left out of queries for the rest of
// the step; a contact whose collider went away ends without an end or exit callback. The other side of
// that contact still has the event then being delivered reach the rest of its behaviours (unless the
// collider was removed at once), and the step's other contacts are all delivered. A contact's relative
// velocity is the approach the solver started from, not what it left. A change of the layer matrix counts
// from the next step, also for colliders that already touch.
//
// The layer rule, for contacts and queries alike: a collider goes by its own scene object's layer. The
// layer of a body's object counts only for colliders on that object, so a bullet whose object moves to
// layer 9 collides as layer 9 through the collider on that object, while colliders on its children keep
// their own layers; a body whose colliders sit on several layers touches with each on its own layer.
//
// Bullet's user fields carry our ObjectId handles (index, generation) and the table slot; no raw pointer
// of ours is stored in Bullet.
//
// Sources by concern: PhysicsRegistry.cpp (the tables, handles and liveness), PhysicsShapes.cpp (collider
// shapes), PhysicsSync.cpp (scene to Bullet and back), PhysicsLayers.cpp (the layer matrix and its
// filters), PhysicsJoints.cpp, PhysicsContacts.cpp (gathering and delivering contacts), PhysicsQueries.cpp
// (rays, overlaps, the character mover), PhysicsTuning.h (the Bullet settings shared with the benchmark).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/DrawnPoses.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"

namespace engine {

class Collider;
class CharacterController;
class CharacterJoint;
class PhysicsSettings;
class Rigidbody;

class PhysicsWorld final : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    void OnSimulate(float step) override;

    /// Copies gravity, the layer collision matrix and the fall limit from the project's settings.
    void ApplySettings(const PhysicsSettings& settings);
    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 gravity);
    /// See PhysicsSettings::fallLimit.
    float fallLimit() const { return fallLimit_; }
    void SetFallLimit(float height) { fallLimit_ = height; }
    /// Whether layers a and b (0..31) collide.
    bool LayersCollide(int a, int b) const;
    void SetLayerCollision(int a, int b, bool collide);

    /// See Physics::Raycast.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                 QueryTriggers triggers);
    /// See Physics::OverlapSphere; fills `out` (cleared first).
    void OverlapSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                       std::vector<Collider*>& out);
    /// See Physics::OverlapSphereAmong; fills `out` (cleared first).
    void OverlapSphereAmong(Vector3 center, float radius, const std::vector<Collider*>& candidates,
                            QueryTriggers triggers, std::vector<Collider*>& out);

    /// Pushes transform, shape and enable changes into the simulation now. Queries do this by themselves
    /// once per physics step and frame phase; call it after moving colliders when a query in the same
    /// phase must see the move.
    void SyncTransforms();

    /// Where each body with `interpolate` on is drawn this frame (registered with the world's DrawnPoses):
    /// its poses before and after the last step blended by how far the world's time has gone past that
    /// step. A body moved by game code since the step is left out (drawn where it is).
    void CollectDrawnPoses(std::vector<DrawnPose>& out) const;

    /// Bodies and colliders currently in the simulation (for tests and diagnostics).
    int simulatedBodyCount() const;
    int activeColliderCount() const;
    /// Joints the simulation solves: those with at least one simulated body.
    int simulatedJointCount() const;

    /// The layer's own tables and Bullet objects, defined in PhysicsInternal.h (not for game code).
    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterJoint;
    friend class CharacterController;

    void RegisterCollider(Collider& collider);
    void UnregisterCollider(Collider& collider);
    void RegisterBody(Rigidbody& body);
    void UnregisterBody(Rigidbody& body);
    void RegisterJoint(CharacterJoint& joint);
    void UnregisterJoint(CharacterJoint& joint);
    /// Records the poses of interpolating bodies before the step (after the sync) and after it.
    void RecordStepStart();
    void RecordStepEnd();
    void Sync();
    void SyncColliders();
    void SyncBodies();
    void SyncJoints();
    /// After a change of the layer matrix, applies it to pairs that already exist.
    void RefilterPairs();
    void RebuildBodyShape(int slot);
    void ApplyBodySettings(int slot);
    void WriteBack();
    /// Puts to rest the simulated bodies that have fallen below the fall limit.
    void RestFallenBodies();
    void GatherContacts();
    void DeliverContacts();
    /// Syncs for a query, at most once per frame and physics step, never while contacts are delivered.
    void SyncForQuery();

    World& world_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    float fallLimit_ = PhysicsSettings::kNoFallLimit;
    std::array<uint32_t, 32> layerMasks_{};
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
