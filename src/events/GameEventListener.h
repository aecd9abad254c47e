#pragma once
// Listeners answer a channel with an authored response list, at once or after
// a delay. A listener is registered exactly while it is enabled; each raise
// with a delay starts its own routine on the listener, which ends (without
// answering) when the listener's object is deactivated or destroyed.

#include <stdexcept>
#include <string>

#include "events/EventData.h"
#include "events/GameEvent.h"
#include "platform/content/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace bulwark::events {

void RegisterEventTypes();

/// Calls that receive nothing.
class GameEventResponse : public engine::CallbackList<> {};
/// Calls that receive an EnemyKilledData (operations without parameters or with a fixed argument are called
/// as authored).
class EnemyKilledResponse : public engine::CallbackList<EnemyKilledData> {};
/// Calls that receive a FinishLineTouchData.
class FinishLineTouchResponse : public engine::CallbackList<FinishLineTouchData> {};

/// Answers a GameEvent. Without a channel it is silently inactive.
class GameEventListener : public engine::Behaviour {
public:
    /// The calls made for each raise.
    GameEventResponse Response;

    const engine::Ref<GameEvent>& event() const { return _event; }
    /// Seconds between a raise and the response (>= 0).
    float delay() const { return _delay; }

protected:
    void OnEnable() override {
        if (_event) {
            _event->AddListener(GameEvent::Action::Of<&GameEventListener::OnEventRaised>(*this));
        }
    }
    void OnDisable() override {
        if (_event) {
            _event->RemoveListener(GameEvent::Action::Of<&GameEventListener::OnEventRaised>(*this));
        }
    }

private:
    friend void RegisterEventTypes();

    void OnEventRaised() {
        if (_delay != 0.0f) {
            StartRoutine(LateEventRaised());
        } else {
            Response.Invoke();
        }
    }
    engine::Routine LateEventRaised() {
        co_await engine::Wait{_delay};
        Response.Invoke();
    }

    engine::Ref<GameEvent> _event;
    float _delay = 0.0f;
};

/// Answers a channel carrying a `T`, passing the payload of each raise to its response list. Its channel
/// must be set: enabling one without a channel is an authoring error (thrown).
template <class T, class TGameEvent, class TResponse>
class BaseGameEventListener : public engine::Behaviour {
public:
    /// The calls made for each raise, with its payload.
    TResponse Response;

    const engine::Ref<TGameEvent>& event() const { return _event; }
    /// Seconds between a raise and the response (>= 0).
    float delay() const { return _delay; }

protected:
    void OnEnable() override {
        if (!_event) {
            throw std::logic_error("the event listener on '" + sceneObject().name() + "' has no channel");
        }
        _event->AddListener(TGameEvent::Action::template Of<&BaseGameEventListener::OnEventRaised>(*this));
    }
    void OnDisable() override {
        if (_event) {
            _event->RemoveListener(
                TGameEvent::Action::template Of<&BaseGameEventListener::OnEventRaised>(*this));
        }
    }

private:
    friend void RegisterEventTypes();

    void OnEventRaised(const T& item) {
        if (_delay != 0.0f) {
            StartRoutine(LateEventRaised(item));
        } else {
            Response.Invoke(item);
        }
    }
    /// `item` is a copy taken at the raise.
    engine::Routine LateEventRaised(T item) {
        co_await engine::Wait{_delay};
        Response.Invoke(item);
    }

    engine::Ref<TGameEvent> _event;
    float _delay = 0.0f;
};

class EnemyKilledGameEventListener
    : public BaseGameEventListener<EnemyKilledData, EnemyKilledGameEvent, EnemyKilledResponse> {};

class FinishLineTouchGameEventListener
    : public BaseGameEventListener<FinishLineTouchData, FinishLineTouchGameEvent, FinishLineTouchResponse> {};

}  // namespace bulwark::events
