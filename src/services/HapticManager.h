#pragma once
// The game's one entry point for haptic feedback: single pulses and timed
// patterns, played only while the stored preference "haptic" is 1 (or absent).
// Per scene: found or created on first use, gone with its scene.

#include "foundation/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/haptics/Haptics.h"

namespace bulwark::services {

using engine::HapticKind;

class HapticManager : public foundation::NonPersistentSingleton<HapticManager> {
public:
    /// The registered manager; finds one among the active objects or creates "HapticManager" first.
    static HapticManager* Instance();

    /// Whether the preference "haptic" (default 1) equals 1; read anew on every call.
    bool IsHapticEnabled() const;
    /// One pulse of `type` when haptics are on, without the plain-vibration fallback.
    void PlayHaptic(HapticKind type);
    /// `count` pulses `delayTime` seconds apart, on this manager (the caller may go away meanwhile).
    void PlayCoroutineHaptic(HapticKind type, int count, float delayTime);
    /// A pulse every `delayTime` seconds while less than `time` seconds have passed, on this manager.
    void PlayCoroutineHaptic(HapticKind type, float time, float delayTime);
    /// A pulse every `delayTime` seconds for ever, as a routine the caller starts and stops itself; it ends
    /// by itself when this manager goes (a scene change), since it plays through the manager.
    engine::Routine PlayCoroutineHaptic(HapticKind type, float delayTime);

    /// An authored flag; nothing depends on it.
    bool enableEditorOnlyTrigger = true;

protected:
    void OnCreate() override;

private:
    // The patterns hold their manager by Ref, never by `this`: a routine may outlive the manager.
    static engine::Routine PlayForever(engine::Ref<HapticManager> manager, HapticKind type, float delayTime);
    static engine::Routine PlayCounted(engine::Ref<HapticManager> manager, HapticKind type, int count,
                                       float delayTime);
    static engine::Routine PlayTimed(engine::Ref<HapticManager> manager, HapticKind type, float time,
                                     float delayTime);

    struct Registration {  // the manager registered in one world; the base's registration stays empty
        engine::Ref<HapticManager> instance;
    };
    static engine::Ref<HapticManager>& Registered(engine::World& world) {
        return world.Local<Registration>().instance;
    }
};

}  // namespace bulwark::services
