#include "platform/content/CoreTypes.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/TimeSettings.h"

namespace engine::content {

void RegisterCoreTypes() {
    Types()
        .Asset<TimeSettings>("TimeSettings", "Bulwark/Time Settings", "Time Settings")
        .Field("fixedDeltaTime", &TimeSettings::fixedDeltaTime)
        .Range(TimeSettings::kLeastFixedDeltaTime, TimeSettings::kMostFixedDeltaTime)
        .Field("maximumDeltaTime", &TimeSettings::maximumDeltaTime)
        .Range(TimeSettings::kLeastMaximumDeltaTime, TimeSettings::kMostMaximumDeltaTime)
        .Check([](const TimeSettings& settings) { return settings.Problem(); });
}

}  // namespace engine::content
