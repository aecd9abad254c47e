#include "platform/navigation/NavigationWorld.h"

#include "NavigationInternal.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace engine {

NavigationWorld::NavigationWorld(World& world) : world_(world), lookup_(std::make_unique<Lookup>()) {}

NavigationWorld::~NavigationWorld() = default;

using namespace navigation_detail;

namespace {

// An agent whose object, or a parent of it, goes at the end of this frame walks no more: the level it
// stands in may already have taken its navigation mesh away with it.
bool GoingAway(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (t->sceneObject().destroyPending()) {
            return true;
        }
    }
    return false;
}

}  // namespace

void NavigationWorld::OnAfterFrame(float dt) {
    if (dt <= 0.0f) {
        ReleaseIdleCrowds();
        return;  // paused: nothing walks
    }
    for (int slot = 0; slot < static_cast<int>(agents_.size()); ++slot) {
        AgentRecord& record = agents_[slot];
        if (!record.used) {
            continue;
        }
        NavMeshAgent* agent = record.agent.get();
        if (!agent) {
            UnregisterAgent(slot);
            continue;
        }
        if (GoingAway(agent->sceneObject())) {
            continue;
        }
        if (!record.instance.IsNone() && !Resolve(record.instance)) {
            Detach(record);
        }
        const Vector3 at = agent->transform().position();
        if (!record.instance.IsNone() && (at - record.lastWritten).SqrLength() > kMovedElsewhereSq) {
            Detach(record);  // moved by someone else: stand it where it now is
        }
        if (record.instance.IsNone() && !Place(record, *agent, at)) {
            continue;
        }
        SyncParameters(record, *agent);
        UpdateRequest(record, *agent);
    }
    PlanWaiting();
    for (auto& in : instances_) {
        if (in && in->agentCount > 0) {
            in->crowd->update(dt, nullptr);
        }
    }
    for (AgentRecord& record : agents_) {
        if (record.used && !record.instance.IsNone()) {
            if (NavMeshAgent* agent = record.agent.get(); agent && !agent->sceneObject().destroyPending()) {
                WriteBack(record, *agent, dt);
            }
        }
    }
    ReleaseIdleCrowds();
}

}  // namespace engine
