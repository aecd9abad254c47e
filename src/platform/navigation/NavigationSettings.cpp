/*
 * Keeps one set of navigation load rules per world and copies the project's disk cache choice into
 * it.
 */
#include "platform/navigation/NavigationSettings.h"

#include "platform/core/World.h"

namespace engine {

NavigationLoadRules& NavigationLoading(World& world) {
    return world.Local<NavigationLoadRules>();
}

void ApplyNavigationSettings(World& world, const NavigationSettings& settings) {
    NavigationLoading(world).useDiskCache = settings.useDiskCache;
}

}  // namespace engine
