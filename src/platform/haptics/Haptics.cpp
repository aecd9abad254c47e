/*
 * Carries a haptic request from the free function through the current world's system to whichever
 * back end is installed there, where it becomes either a log line or an entry in a list that can
 * be read back.
 */
#include "platform/haptics/Haptics.h"

#include "platform/core/Log.h"

namespace engine {

std::string ToString(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection:
            return "selection";
        case HapticKind::Success:
            return "success";
        case HapticKind::Warning:
            return "warning";
        case HapticKind::Failure:
            return "failure";
        case HapticKind::LightImpact:
            return "light impact";
        case HapticKind::MediumImpact:
            return "medium impact";
        case HapticKind::HeavyImpact:
            return "heavy impact";
        case HapticKind::RigidImpact:
            return "rigid impact";
        case HapticKind::SoftImpact:
            return "soft impact";
        case HapticKind::None:
            return "none";
    }
    // The switch has no default, so a number cast from outside the list ends up here: 12 gives
    // "12".
    return std::to_string(static_cast<int32_t>(kind));
}

void LoggingHapticsBackend::Play(HapticKind kind, bool allowVibrationFallback) {
    Log::Info("haptic pulse: " + ToString(kind) + (allowVibrationFallback ? " (vibration fallback on)" : ""));
}

void RecordingHapticsBackend::Play(HapticKind kind, bool allowVibrationFallback) {
    World* world = World::CurrentOrNull();
    // Without a current world the pulse is still kept, with time 0.0, so this back end can be
    // driven on its own.
    pulses_.push_back({kind, allowVibrationFallback, world ? world->time() : 0.0});
}

namespace Haptics {
void Play(HapticKind kind, bool allowVibrationFallback) {
    World::Current().GetSystem<HapticsSystem>().Play(kind, allowVibrationFallback);
}
}  // namespace Haptics

}  // namespace engine
