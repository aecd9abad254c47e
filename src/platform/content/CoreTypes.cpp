/*
 * Describes the time settings asset to the content type registry, taking each field and its
 * allowed range from the kTimeSettingsLimits table.
 */
#include "platform/content/CoreTypes.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/TimeSettings.h"

namespace engine::content {

void RegisterCoreTypes() {
    auto time = Types().Asset<TimeSettings>("TimeSettings", "Bulwark/Time Settings", "Time Settings");
    for (const TimeSettings::Limit& limit : kTimeSettingsLimits) {
        time.Field(limit.field, limit.member).Range(limit.least, limit.most);
    }
    // Covers what single ranges cannot: CatchUpProblem looks at the settings as a whole.
    time.Check([](const TimeSettings& settings) { return settings.CatchUpProblem(); });
}

}  // namespace engine::content
