#pragma once
// The project file: "project.json" at the content root names the data assets that hold the settings every
// world of the project applies, one key a setting:
//
//   {"physics": "assets/settings/Physics.asset.json"}
//
// The keys and the asset type each must name are given by whoever applies them (the game's world factory),
// so the content layer needs to know none of the setting types.

#include <map>
#include <string>
#include <vector>

#include "platform/content/AssetStore.h"

namespace engine::content {

/// The project file's path inside the content root.
inline constexpr const char* kProjectFile = "project.json";

/// A setting the project file must name.
struct ProjectSetting {
    std::string key;        ///< its key in the project file ("physics")
    std::string assetType;  ///< the registered asset type it must name ("PhysicsSettings")
    std::string what;       ///< for error lines ("the layer matrix and gravity")
};

/// The asset of every setting, by key.
using ProjectAssets = std::map<std::string, engine::Asset*, std::less<>>;

/// Reads the project file of `store`'s content root and loads the asset of every setting of `settings`.
/// Throws a ContentError naming the project file, the JSON location and the key when the file is missing or
/// not a JSON object, a key is unknown or missing or not a path, or a named asset is missing or of another
/// type (carrying the file's further problems); a named asset that is bad throws that asset's own error.
ProjectAssets LoadProjectFile(AssetStore& store, const std::vector<ProjectSetting>& settings);

/// Every problem LoadProjectFile would find, one line each; none when the project file is good.
std::vector<std::string> CheckProjectFile(AssetStore& store, const std::vector<ProjectSetting>& settings);

}  // namespace engine::content
