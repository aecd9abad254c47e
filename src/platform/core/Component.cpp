/*
 * Forwards a component's questions to its owning object, and a behaviour's routine and invoke
 * calls to the world, passing the behaviour itself as the key. The forwards dereference owner_,
 * which starts null, so they need an attached component. Only SetEnabled holds logic of its own,
 * pairing OnEnable with OnDisable through enableCalled_.
 */
#include "platform/core/Component.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}
const std::string& Component::tag() const {
    return owner_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return owner_->CompareTag(tag);
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    SceneObject& o = sceneObject();
    // The flag is already stored here, so an inactive or not yet created behaviour still remembers
    // the new value.
    if (!o.activeInHierarchy() || !created() || dying_) {
        return;  // a dying behaviour keeps the flag but gets no more callbacks
    }
    World::TreeGuard guard(world());
    // enableCalled_ changes before the callback runs, so OnEnable may itself call
    // SetEnabled(false): that nested call finds the pair open and runs OnDisable once.
    if (enabled && !enableCalled_) {
        enableCalled_ = true;
        OnEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && sceneObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return world().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopRoutine(RoutineHandle handle) {
    world().StopRoutine(handle);
}
void Behaviour::StopAllRoutines() {
    world().StopAllRoutines(*this);
}
int Behaviour::RunningRoutineCount() const {
    return world().RunningRoutineCount(*this);
}

void Behaviour::Invoke(std::string operation, float seconds) {
    world().Invoke(*this, std::move(operation), seconds);
}
void Behaviour::CancelInvoke() {
    world().CancelInvoke(*this);
}
void Behaviour::CancelInvoke(std::string_view operation) {
    world().CancelInvoke(*this, operation);
}
bool Behaviour::IsInvoking() const {
    return world().IsInvoking(*this);
}

}  // namespace engine
