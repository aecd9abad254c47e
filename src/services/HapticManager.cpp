/*
 * Plays haptic pulses, singly or in patterns, through one manager registered per world. Instance
 * and OnCreate share that registration slot: the first looks up or fills it, the second removes
 * latecomers. Each pattern is a coroutine that sends its pulses through PlayHaptic, so the stored
 * preference is checked for every pulse and switching it off silences a running pattern without
 * ending it.
 */
#include "services/HapticManager.h"

#include "platform/core/Preferences.h"

namespace bulwark::services {

HapticManager* HapticManager::Instance() {
    engine::World& world = engine::World::Current();
    // A reference to the world's own slot, so the assignments below update the registration
    // itself.
    engine::Ref<HapticManager>& registered = Registered(world);
    if (HapticManager* live = registered.get()) {
        return live;
    }
    registered = world.FindFirst<HapticManager>();
    if (!registered) {
        engine::SceneObject& object = world.CreateObject("HapticManager");
        registered = &object.AddComponent<HapticManager>();
    }
    return registered.get();
}

void HapticManager::OnCreate() {
    // Replaces the base's registration: the first live manager stays the only one.
    engine::Ref<HapticManager>& registered = Registered(world());
    if (!registered) {
        registered = this;
    } else if (registered.get() != this) {
        // Destroys the whole scene object, so other components on a duplicate's object go with it.
        world().Destroy(sceneObject());
    }
}

bool HapticManager::IsHapticEnabled() const {
    return engine::Prefs::GetInt("haptic", 1) == 1;
}

void HapticManager::PlayHaptic(HapticKind type) {
    if (IsHapticEnabled()) {
        engine::Haptics::Play(type, false);
    }
}

void HapticManager::PlayCoroutineHaptic(HapticKind type, int count, float delayTime) {
    // The argument type selects the pattern: 3 means three pulses here, while 3.0f selects the
    // timed overload.
    StartRoutine(PlayCounted(this, type, count, delayTime));
}

void HapticManager::PlayCoroutineHaptic(HapticKind type, float time, float delayTime) {
    StartRoutine(PlayTimed(this, type, time, delayTime));
}

engine::Routine HapticManager::PlayCoroutineHaptic(HapticKind type, float delayTime) {
    return PlayForever(this, type, delayTime);
}

engine::Routine HapticManager::PlayForever(engine::Ref<HapticManager> manager, HapticKind type,
                                           float delayTime) {
    // The Ref is resolved again after each wait, because the manager may have gone meanwhile.
    while (HapticManager* m = manager.get()) {
        m->PlayHaptic(type);
        co_await engine::Wait{delayTime};
    }
}

engine::Routine HapticManager::PlayCounted(engine::Ref<HapticManager> manager, HapticKind type, int count,
                                           float delayTime) {
    for (int played = 0; played < count; ++played) {
        HapticManager* m = manager.get();
        if (!m) {
            co_return;
        }
        m->PlayHaptic(type);
        // Also waits after the last pulse: 3 pulses at 0.2 s keep the routine alive for about 0.6
        // s.
        co_await engine::Wait{delayTime};
    }
}

engine::Routine HapticManager::PlayTimed(engine::Ref<HapticManager> manager, HapticKind type, float time,
                                         float delayTime) {
    const double start = engine::Time::time();
    // Checked only before a pulse: with time 1 and delayTime 0.4, pulses fall at about 0, 0.4 and
    // 0.8 s, and the check at about 1.2 s ends the loop.
    while (engine::Time::time() - start < time) {
        HapticManager* m = manager.get();
        if (!m) {
            co_return;
        }
        m->PlayHaptic(type);
        co_await engine::Wait{delayTime};
    }
}

}  // namespace bulwark::services
