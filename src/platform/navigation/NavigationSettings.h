#pragma once
// The project's navigation settings (a content asset the project file names), and how one world's loads of
// navigation data assets treat data shipped with the content.

#include "platform/core/Asset.h"

namespace engine {

class World;

class NavigationSettings : public Asset {
public:
    /// Whether navigation data the content does not ship, or ships built from another version of its level,
    /// is kept in the disk cache (NavMeshCache.h) after it is built, so the next start reads it instead.
    bool useDiskCache = true;
};

/// What a NavMeshData asset naming both a source template and a data file does with the file.
enum class ShippedNavigationData {
    /// Reads it when it was built from the template as it is now; else one warning, and a build (a run).
    UseOrBuild,
    /// Reads it when it was built from the template as it is now; else a content error (`bulwark validate`).
    RequireCurrent,
    /// Leaves it unread and builds from the template, never through the disk cache (`bake-navigation`).
    Rebuild,
};

/// How loads of navigation data assets behave in one world (World::Local).
struct NavigationLoadRules {
    bool useDiskCache = true;
    ShippedNavigationData shipped = ShippedNavigationData::UseOrBuild;
};

/// The rules of `world`'s loads, made with the defaults on first use.
NavigationLoadRules& NavigationLoading(World& world);

/// Applies the project's settings to `world`'s loads.
void ApplyNavigationSettings(World& world, const NavigationSettings& settings);

}  // namespace engine
