// Scheduling: routines (started, resumed when their waits end, ended with their behaviour) and invokes
// (run in due order once due).

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Operations.h"
#include "platform/core/World.h"

namespace engine {

namespace detail {
void BeginWait(RoutineWait& wait, RoutineWait::Kind kind, double seconds) {
    World& w = World::Current();
    wait.kind = kind;
    if (kind == RoutineWait::Kind::NextPhysicsStep) {
        // Despite its name, startFrame holds a physics step count for this kind and a frame number
        // for the others. ResumeDue must compare it with the same counter.
        wait.startFrame = w.physicsSteps_;
    } else {
        wait.startFrame = w.frame_;
    }
    // Only the Seconds kind reads wakeTime when deciding whether a wait is over.
    wait.wakeTime = w.time() + seconds;
}
}  // namespace detail

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    if (owner.dying_) {
        Log::Warning("Routine couldn't be started because the scene object '" + owner.sceneObject().name() +
                     "' is being destroyed.");
        return {};
    }
    if (!owner.sceneObject().activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the scene object '" + owner.sceneObject().name() +
                     "' is inactive.");
        return {};
    }
    TreeGuard guard(*this);  // the routine runs at once, up to its first wait
    RoutineEntry entry;
    entry.id = nextRoutineId_++;
    entry.owner = owner.id();
    // From here the entry owns the coroutine, and the world must destroy it exactly once; a null
    // handle marks that as done.
    entry.handle = routine.Release();
    routines_.push_back(entry);
    // Taken from the local entry, because the routine may start others and reallocate routines_.
    // The routine may already have finished by the time the caller gets this handle.
    RoutineHandle handle{entry.id};
    ResumeRoutine(routines_.size() - 1);
    return handle;
}

void World::ResumeRoutine(size_t index) {
    Routine::Handle h = routines_[index].handle;
    routines_[index].running = true;
    h.resume();
    // The routine may have started others (the vector may have grown); entries are never erased mid-frame.
    RoutineEntry& e = routines_[index];
    e.running = false;
    if (h.done() || e.finished) {
        // An error ends the routine and then leaves the frame as an error of a callback does.
        std::exception_ptr error = h.done() ? h.promise().error : nullptr;
        h.destroy();
        e.handle = {};
        e.finished = true;
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

void World::ResumeDue(RoutineWait::Kind kind) {
    // Fixed before the loop, so routines started by a resumed one are not visited in this pass;
    // they have already run up to their first wait.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.finished || e.running || !e.handle) {
            continue;
        }
        const RoutineWait& w = e.handle.promise().wait;
        bool due = false;
        switch (w.kind) {
            case RoutineWait::Kind::Seconds:
                // The frame test makes even a wait of 0 seconds last until a later frame. A wait
                // of 0.5 begun at time 2.0 in frame 10 has wakeTime 2.5 and ends in the first
                // later frame whose time reaches that, within kTimeEpsilon.
                due = kind == RoutineWait::Kind::Seconds && frame_ > w.startFrame &&
                      time_ + kTimeEpsilon >= w.wakeTime;
                break;
            case RoutineWait::Kind::NextFrame:
                // Step makes no separate pass for this kind, so it is served by the Seconds pass.
                due = kind == RoutineWait::Kind::Seconds && frame_ > w.startFrame;
                break;
            case RoutineWait::Kind::NextPhysicsStep:
                // Step raises physicsSteps_ before OnPhysicsStep and this pass, so a wait begun
                // during step 41 records 41 and ends in step 42.
                due = kind == RoutineWait::Kind::NextPhysicsStep && physicsSteps_ > w.startFrame;
                break;
            case RoutineWait::Kind::None:
                break;
        }
        if (!due) {
            continue;
        }
        // Checked before resuming, because the routine may use its behaviour. Owners lost while a
        // wait is not yet due are handled by EndRoutinesOfGoneOwners.
        if (!ObjectTable::Resolve(e.owner)) {
            e.handle.destroy();  // its behaviour was destroyed
            e.handle = {};
            e.finished = true;
            continue;
        }
        ResumeRoutine(i);
    }
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& e : routines_) {
        if (e.id == handle.id && !e.finished) {
            e.finished = true;
            // A routine that stops itself is still running, so it is only marked; ResumeRoutine
            // destroys it once it suspends. The entry stays in the list, keeping indexes held by
            // callers valid.
            if (!e.running && e.handle) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    }
}

void World::StopAllRoutines(const Behaviour& owner) {
    ObjectId id = owner.id();
    for (auto& e : routines_) {
        if (e.owner == id && !e.finished) {
            e.finished = true;
            if (!e.running && e.handle) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    }
}

void World::EndRoutinesOfGoneOwners() {
    // A destroyed behaviour's id is retired, so its routines no longer resolve their owner.
    for (auto& e : routines_) {
        if (!e.finished && !ObjectTable::Resolve(e.owner)) {
            e.finished = true;
            if (!e.running && e.handle) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    }
}

int World::RunningRoutineCount(const Behaviour& owner) const {
    if (owner.id().IsNone()) {
        return 0;  // destroyed: its routines have ended
    }
    int n = 0;
    for (const auto& e : routines_) {
        n += (e.owner == owner.id() && !e.finished) ? 1 : 0;
    }
    return n;
}

void World::CollectFinishedRoutines() {
    // Erasing shifts indexes, so Step calls this only after its resume passes are over.
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.finished && !e.running; });
}

// ---------------------------------------------------------------- invokes

void World::Invoke(Behaviour& owner, std::string operation, float seconds) {
    if (owner.dying_) {
        return;  // it would never run
    }
    // A negative delay counts as 0. The recorded frame keeps an invoke from running in the frame
    // it was asked in: one asked in frame 10 runs in frame 11 at the earliest.
    invokes_.push_back({owner.id(), std::move(operation), time() + std::max(0.0f, seconds), frame_, false});
}

void World::CancelInvoke(const Behaviour& owner, std::string_view operation) {
    for (auto& inv : invokes_) {
        // An empty operation cancels all of the owner's invokes. They are marked rather than
        // erased, because RunDueInvokes may be holding indexes into the list.
        if (inv.owner == owner.id() && (operation.empty() || inv.operation == operation)) {
            inv.cancelled = true;
        }
    }
}

bool World::IsInvoking(const Behaviour& owner) const {
    if (owner.id().IsNone()) {
        return false;
    }
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const PendingInvoke& inv) { return inv.owner == owner.id() && !inv.cancelled; });
}

void World::RunDueInvokes() {
    // The invokes due now, in due order; ties keep the order they were asked in. Invokes asked while these
    // run wait for a later frame.
    std::vector<size_t> due;
    // Indexes are collected instead of references, since an operation may ask for more invokes and
    // reallocate the list.
    for (size_t i = 0; i < invokes_.size(); ++i) {
        const PendingInvoke& inv = invokes_[i];
        if (!inv.cancelled && frame_ > inv.startFrame && time_ + kTimeEpsilon >= inv.dueTime) {
            due.push_back(i);
        }
    }
    // Due times 2.0, 1.5 and 2.0 at indexes 0, 1 and 2 run in the order 1, 0, 2.
    std::stable_sort(due.begin(), due.end(),
                     [this](size_t a, size_t b) { return invokes_[a].dueTime < invokes_[b].dueTime; });
    for (size_t i : due) {
        if (invokes_[i].cancelled) {
            continue;  // cancelled by one that ran before it
        }
        // Marked before the call, so IsInvoking no longer counts it while its operation runs, and
        // it is not run again if the operation throws.
        invokes_[i].cancelled = true;
        ObjectId owner = invokes_[i].owner;
        // Copied, because the warning below still needs the name and the entry can move once an
        // operation adds invokes.
        std::string operation = invokes_[i].operation;
        auto* component = dynamic_cast<Component*>(ObjectTable::Resolve(owner));
        if (!component) {
            continue;
        }
        const Operations::Call* call = Operations::Find(*component, operation);
        if (!call) {
            Log::Warning("Invoke: '" + component->sceneObject().name() + "' has no operation named '" +
                         operation + "'.");
            continue;
        }
        (*call)(*component);
    }
    // Done, cancelled, or their behaviour destroyed.
    std::erase_if(invokes_,
                  [](const PendingInvoke& inv) { return inv.cancelled || !ObjectTable::Resolve(inv.owner); });
}

}  // namespace engine
