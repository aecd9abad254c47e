/*
 * Describes the event channels, their payloads and their listeners to the content registry, so
 * that authored data can fill the fields and call the operations. Payload records and channel
 * assets are registered directly, while the three listener types share one helper that applies the
 * same field rules to each. Raising a channel through its "Invoke" operation takes the same path
 * as a raise from code, nesting limit included.
 */
#include "events/EventTypes.h"

#include "events/GameEventListener.h"
#include "platform/content/TypeRegistry.h"

#include <string>
#include <type_traits>

namespace bulwark::events {

namespace {

// The listeners' authored fields are private; RegisterEventTypes hands their member pointers in.
template <class Listener, class Base, class Channel, class Response>
void RegisterListener(const char* name, engine::Ref<Channel> Base::*event, float Base::*delay,
                      Response Base::*response) {
    auto listener = engine::content::Types().Component<Listener>(name);
    listener.Field("_event", event);
    // The payload listeners throw in OnEnable when they have no channel, so the field is required
    // for them.
    if constexpr (!std::is_same_v<Listener, GameEventListener>) {
        listener.Required();  // the plain listener without a channel is silently inactive
    }
    // The lower bound matters: listeners test the delay only against zero, so a negative value
    // would start a routine instead of answering at once.
    listener.Field("_delay", delay).Range(0.0, 1.0e9).Field("Response", response);
}

}  // namespace

void RegisterEventTypes() {
    using engine::content::Types;
    Types().Record<EnemyKilledData>("EnemyKilledData").Field("packCount", &EnemyKilledData::packCount);
    Types()
        .Record<FinishLineTouchData>("FinishLineTouchData")
        .Field("finishLineTouched", &FinishLineTouchData::finishLineTouched);

    Types()
        .Asset<GameEvent>("GameEvent", "BraskCore/Events/GameEvent", "Game Event")
        .Operation("Invoke", [](GameEvent& e) { e.Invoke(); });
    // Invoke is inherited from the BaseGameEvent template; the lambda names the concrete channel
    // and passes the payload through.
    Types()
        .Asset<EnemyKilledGameEvent>("EnemyKilledGameEvent", "BraskCore/Events/EnemyKilledEvent",
                                     "EnemyKilledEvent")
        .Operation("Invoke", [](EnemyKilledGameEvent& e, const EnemyKilledData& d) { e.Invoke(d); });
    Types()
        .Asset<FinishLineTouchGameEvent>("FinishLineTouchGameEvent", "BraskCore/Events/FinishLineTouchEvent",
                                         "FinishLineTouchEvent")
        .Operation("Invoke", [](FinishLineTouchGameEvent& e, const FinishLineTouchData& d) { e.Invoke(d); });

    RegisterListener<GameEventListener>("GameEventListener", &GameEventListener::_event,
                                        &GameEventListener::_delay, &GameEventListener::Response);
    using EnemyKilledBase = BaseGameEventListener<EnemyKilledData, EnemyKilledGameEvent, EnemyKilledResponse>;
    // The fields are declared in the base template, so their member pointers carry the base's
    // type. That is why Base is deduced separately from Listener, which alone is named here.
    RegisterListener<EnemyKilledGameEventListener>("EnemyKilledGameEventListener", &EnemyKilledBase::_event,
                                                   &EnemyKilledBase::_delay, &EnemyKilledBase::Response);
    using FinishLineBase =
        BaseGameEventListener<FinishLineTouchData, FinishLineTouchGameEvent, FinishLineTouchResponse>;
    RegisterListener<FinishLineTouchGameEventListener>("FinishLineTouchGameEventListener",
                                                       &FinishLineBase::_event, &FinishLineBase::_delay,
                                                       &FinishLineBase::Response);
}

}  // namespace bulwark::events
