// The planning scheduler: when an agent's destination asks for a new path, and how many paths each copy
// plans a frame, oldest path first.

#include <algorithm>
#include <cmath>

#include "NavigationInternal.h"
#include "platform/core/SceneObject.h"

namespace engine {

using namespace navigation_detail;

void NavigationWorld::UpdateRequest(AgentRecord& record, NavMeshAgent& agent) {
    Instance& in = *Resolve(record.instance);
    dtCrowd& crowd = *in.crowd;
    record.planWanted = false;
    if (agent.isStopped) {
        if (!record.halted) {
            crowd.resetMoveTarget(record.crowdIndex);
            dtCrowdAgent* ag = crowd.getEditableAgent(record.crowdIndex);
            for (float* v : {ag->vel, ag->nvel, ag->dvel}) {
                v[0] = v[1] = v[2] = 0.0f;
            }
            record.halted = true;
            record.requested = false;
        }
        return;
    }
    record.halted = false;
    if (!agent.hasDestination_) {
        if (record.requested) {
            crowd.resetMoveTarget(record.crowdIndex);
            record.requested = false;
        }
        return;
    }

    const dtCrowdAgent* ag = crowd.getAgent(record.crowdIndex);
    const Vector3 destination = agent.destination_;
    bool replan = !record.requested;
    if (!replan) {
        const Vector3 here = in.ToWorld(V(ag->npos));
        const float allowed = std::max(kReplanDistance, kReplanFraction * (destination - here).Length());
        replan = (destination - record.requestedDestination).SqrLength() > allowed * allowed ||
                 (ag->targetState == DT_CROWDAGENT_TARGET_FAILED &&
                  world_.frameCount() >= record.requestFrame + kFailedRetryFrames);
    }
    if (replan) {
        // Planned in PlanWaiting, within this frame's budget; the old path is followed until then.
        record.planWanted = true;
        return;
    }

    // Halt within the stopping distance once the path reaches the destination itself.
    if (agent.stoppingDistance > 0.0f && !record.arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        const Vector3 end = V(ag->corridor.getTarget());
        if ((end - record.pathTarget).SqrLength() < 1e-4f &&
            (V(ag->npos) - record.pathTarget).SqrLength() <=
                agent.stoppingDistance * agent.stoppingDistance) {
            crowd.resetMoveTarget(record.crowdIndex);
            record.arrived = true;
        }
    }
}

void NavigationWorld::PlanWaiting() {
    waiting_.clear();
    for (int slot = 0; slot < static_cast<int>(agents_.size()); ++slot) {
        if (agents_[slot].used && agents_[slot].planWanted) {
            waiting_.push_back(slot);
        }
    }
    if (waiting_.empty()) {
        return;
    }
    // Oldest path first, so that every agent gets its turn however many want one each frame (also when a
    // destination flips back and forth and the wish comes and goes).
    std::sort(waiting_.begin(), waiting_.end(), [&](int a, int b) {
        const uint64_t fa = agents_[a].requestFrame;
        const uint64_t fb = agents_[b].requestFrame;
        return fa != fb ? fa < fb : a < b;
    });
    for (auto& in : instances_) {
        if (in) {
            in->plansLeft = kPlansPerFrame;
        }
    }
    for (int slot : waiting_) {
        AgentRecord& record = agents_[slot];
        Instance* in = Resolve(record.instance);
        NavMeshAgent* agent = record.agent.get();
        if (in && agent && in->plansLeft > 0) {
            --in->plansLeft;
            ++pathsPlanned_;
            Plan(record, *agent, *in);
        }
    }
}

void NavigationWorld::Plan(AgentRecord& record, NavMeshAgent& agent, Instance& in) {
    // The nearest mesh point to the destination: close by first, else anywhere on this instance.
    const Vector3 destination = agent.destination_;
    const Vector3 local = in.ToLocal(destination);
    dtPolyRef ref = 0;
    Vector3 target;
    bool found =
        in.Nearest(*lookup_, local, {kDestinationReach, kDestinationReachUp, kDestinationReach}, ref, target);
    if (!found) {
        Vector3 reach;
        for (int axis = 0; axis < 3; ++axis) {
            reach[axis] = std::max(std::fabs(local[axis] - in.boundsMin[axis]),
                                   std::fabs(local[axis] - in.boundsMax[axis])) +
                          1.0f;
        }
        found = in.Nearest(*lookup_, local, reach, ref, target);
    }
    record.planWanted = false;
    record.requestedDestination = destination;
    record.requestFrame = world_.frameCount();
    record.arrived = false;
    record.requested = found && in.crowd->requestMoveTarget(record.crowdIndex, ref, F(target));
    record.pathTarget = target;
    ++agent.pathRequests_;
}

}  // namespace engine
