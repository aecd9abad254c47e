#pragma once
// A simulated body. Its colliders are the ones on its object and on the
// object's descendants (unless a nearer Rigidbody owns them), each colliding on
// its own object's layer (the body's object's layer is not used for the others). The authored
// fields are read at every physics step; velocity, forces and moves act on the
// simulation at once.

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/Physics.h"

namespace engine {

class PhysicsWorld;

class Rigidbody final : public Component {
public:
    /// Kilograms, > 0.
    float mass = 1.0f;
    /// Linear drag: the velocity shrinks by about drag x velocity per second. >= 0.
    float drag = 0.0f;
    /// Angular drag, like drag for the turning speed. >= 0.
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// A kinematic body is moved only by its transform and MovePosition; forces and contacts do not move it,
    /// but it pushes simulated bodies and reports contacts.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    /// Drawn between physics steps where it would be: blended from its pose before the last step to its pose
    /// after it, by how far the frame's time has gone past that step (so it moves smoothly at any frame
    /// rate, one step behind). Only the drawing sees it; the transform keeps the step's pose.
    bool interpolate = false;

    /// Units/s, world axes.
    Vector3 velocity() const;
    /// Sets the velocity now; frozen position axes stay zero. A kinematic body keeps it only until the next
    /// physics step, which gives it the velocity of its own moves (zero when it stands still).
    void SetVelocity(Vector3 velocity);
    /// Radians/s about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);

    /// Adds a force or a change of motion (see ForceMode). Ignored while the body is kinematic.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Moves the body to `position` in the next physics step. A kinematic body travels there, pushing what
    /// is in its way; a simulated body is placed there and keeps its velocity.
    void MovePosition(Vector3 position);
    /// Turns the body to `rotation` in the next physics step, like MovePosition.
    void MoveRotation(Quaternion rotation);

    /// Whether the simulation has put the body to rest.
    bool IsSleeping() const;
    void WakeUp();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    int slot_ = -1;  // index in the physics world's body table while registered
};

}  // namespace engine
