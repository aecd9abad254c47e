#pragma once
// Event channels: shared assets that decouple the component announcing
// something from the components answering it. A sender raises the channel;
// listeners register while they are enabled and are called in the order they
// registered. The registration list is replaced on every change, never edited
// in place, so a raise works on the list as it stood when the raise began.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "events/EventData.h"
#include "platform/core/Asset.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace bulwark::events {

/// One registered callable: an operation of a target object. Two are equal when both the target and the
/// operation are the same.
template <class... Args>
struct GameEventAction {
    engine::ObjectId target;
    const void* operation = nullptr;
    std::function<void(const Args&...)> call;

    bool SameAs(const GameEventAction& other) const {
        return target == other.target && operation == other.operation;
    }

    /// The member operation `Method` of `object`, held through a handle so that a destroyed object is
    /// never called.
    template <auto Method, class T>
    static GameEventAction Of(T& object) {
        GameEventAction action;
        action.target = object.id();
        action.operation = Key<Method>();
        action.call = [ref = engine::Ref<T>(&object)](const Args&... args) {
            if (T* t = ref.get()) {
                (t->*Method)(args...);
            }
        };
        return action;
    }

    /// The entry every channel starts with; it does nothing and no listener ever removes it.
    static const GameEventAction& DoNothing() {
        static const GameEventAction entry{{}, Key<nullptr>(), [](const Args&...) {}};
        return entry;
    }

private:
    template <auto Method>
    static const void* Key() {
        static const char key = 0;
        return &key;
    }
};

/// Bounds raises nested inside raises: a response that raises its own channel (or a ring of channels
/// raising each other) would otherwise recurse until the stack overflows. A raise nested deeper than kLimit
/// is refused with one error line, and so is every raise until the outermost one has ended, so that the
/// runaway chain unwinds at once and the game goes on.
class RaiseScope {
public:
    /// Raises nested deeper than this are refused.
    static constexpr int kLimit = 32;

    /// Enters a raise of `channel` (named in the error line).
    explicit RaiseScope(const engine::Asset& channel);
    ~RaiseScope();
    RaiseScope(const RaiseScope&) = delete;
    RaiseScope& operator=(const RaiseScope&) = delete;

    /// Whether this raise must call nobody.
    bool refused() const { return refused_; }

private:
    bool refused_ = false;
};

/// The ordered registration list shared by both channel families.
template <class... Args>
class GameEventActions {
public:
    using Action = GameEventAction<Args...>;

    GameEventActions() : list_(std::make_shared<const std::vector<Action>>(1, Action::DoNothing())) {}

    void Invoke(const Args&... args) const {
        std::shared_ptr<const std::vector<Action>> snapshot = list_;
        for (const Action& action : *snapshot) {
            action.call(args...);
        }
    }
    void Add(Action item) {
        auto next = std::make_shared<std::vector<Action>>(*list_);
        next->push_back(std::move(item));
        list_ = std::move(next);
    }
    void Remove(const Action& item) {
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i].SameAs(item)) {
                auto next = std::make_shared<std::vector<Action>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return;
            }
        }
    }
    /// Entries, the do-nothing entry included.
    size_t size() const { return list_->size(); }

private:
    std::shared_ptr<const std::vector<Action>> list_;
};

/// A channel without payload. Menu "BraskCore/Events/GameEvent", default name "Game Event".
class GameEvent : public engine::Asset {
public:
    using Action = GameEventAction<>;

    /// Calls every registered entry in registration order; an error from one ends the raise. A raise
    /// nested too deep is refused (RaiseScope).
    void Invoke() const {
        RaiseScope raise(*this);
        if (!raise.refused()) {
            _action.Invoke();
        }
    }
    /// Appends `item` to the end of the list.
    void AddListener(Action item) { _action.Add(std::move(item)); }
    /// Removes the last entry equal to `item`; nothing changes when there is none.
    void RemoveListener(const Action& item) { _action.Remove(item); }
    /// Registered entries, the shared do-nothing entry included.
    size_t listenerCount() const { return _action.size(); }

private:
    GameEventActions<> _action;  // run-time state only, never authored
};

/// A channel that carries a `T` to each listener.
template <class T>
class BaseGameEvent : public engine::Asset {
public:
    using Action = GameEventAction<T>;

    /// Calls every registered entry with `item`, in registration order. A raise nested too deep is refused
    /// (RaiseScope).
    void Invoke(const T& item) const {
        RaiseScope raise(*this);
        if (!raise.refused()) {
            _action.Invoke(item);
        }
    }
    void AddListener(Action item) { _action.Add(std::move(item)); }
    void RemoveListener(const Action& item) { _action.Remove(item); }
    size_t listenerCount() const { return _action.size(); }

private:
    GameEventActions<T> _action;  // run-time state only, never authored
};

/// Menu "BraskCore/Events/EnemyKilledEvent", default name "EnemyKilledEvent".
class EnemyKilledGameEvent : public BaseGameEvent<EnemyKilledData> {};

/// Menu "BraskCore/Events/FinishLineTouchEvent", default name "FinishLineTouchEvent".
class FinishLineTouchGameEvent : public BaseGameEvent<FinishLineTouchData> {};

}  // namespace bulwark::events
