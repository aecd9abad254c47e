#pragma once
// Components live on scene objects; behaviours are components with an enabled
// flag and the callbacks the world calls. Callback order is listed once, in
// Lifecycle.h.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Collision.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class World;

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// Components of the same object, as SceneObject offers them.
    template <class T>
    T* GetComponent() const;

    /// True once the creation step (OnCreate) has run.
    bool created() const { return created_; }
    /// True from Destroy() until the component is gone at the end of the frame (and while it is dying).
    bool destroyPending() const { return destroyPending_; }
    /// True once its destruction has begun (its OnDisable and OnDestroy run or have run), alone or with its
    /// object: world lookups skip it, no callback but those reaches it, and every Ref to it tests none once
    /// they are done. Its memory stays valid until no walk of the tree is running.
    bool dying() const { return dying_; }

protected:
    Component() = default;
    /// The creation step. Runs at once when the component is added to an active object, otherwise when
    /// the object is first activated.
    virtual void OnCreate() {}
    /// Runs just before the component is removed, if OnCreate ran.
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;
    friend class Behaviour;
    SceneObject* owner_ = nullptr;
    bool created_ = false;
    bool destroyPending_ = false;
    bool awaitingConstruction_ = false;  // added inside an open construction scope
    bool dying_ = false;                 // destruction begun; freed with the next batch
    bool removed_ = false;               // destroyed on its own (or refused): its object no longer lists it
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    /// Enabling calls OnEnable and disabling calls OnDisable when the object is active.
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Runs `routine` at once up to its first wait, then resumes it as its waits end. Refused, with a
    /// warning, when this behaviour's object is not active.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    /// Number of this behaviour's routines that have not ended.
    int RunningRoutineCount() const;

    /// Calls the operation registered under `operation` for this component's type, `seconds` of game
    /// time from now. An unknown name is a warning when it falls due.
    void Invoke(std::string operation, float seconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking() const;

protected:
    Behaviour() = default;
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Once, before the first frame step in which the behaviour is active and enabled.
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateFrame() {}
    virtual void OnCollisionBegin(const Collision&) {}
    /// Every physics step while the contact lasts, the first step included.
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionEnd(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    /// Once when the application quits, for every live behaviour whose OnCreate ran.
    virtual void OnQuit() {}

public:
    // Contact delivery for the physics layer; not for game code.
    void DeliverCollisionBegin(const Collision& c) { OnCollisionBegin(c); }
    void DeliverCollisionStay(const Collision& c) { OnCollisionStay(c); }
    void DeliverCollisionEnd(const Collision& c) { OnCollisionEnd(c); }
    void DeliverTriggerEnter(Collider& c) { OnTriggerEnter(c); }
    void DeliverTriggerExit(Collider& c) { OnTriggerExit(c); }

private:
    friend class SceneObject;
    friend class World;
    bool enabled_ = true;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    size_t slot_ = static_cast<size_t>(-1);  // in the world's behaviour list
};

}  // namespace engine
