#pragma once
// Tests that read the shipped content name its folder: BULWARK_CONTENT_DIR, set by the test build. The
// content layer has no root of its own, so nothing reads the checkout unless a test asks for it here.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/AssetStore.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace testing_support {

/// The shipped content folder of this checkout.
inline const char* ShippedContentDir() {
    return BULWARK_CONTENT_DIR;
}

/// The interface font of the shipped content.
inline std::string ShippedFont() {
    return std::string(ShippedContentDir()) + "/fonts/DejaVuSans.ttf";
}

/// Makes the shipped content folder the content root of `world`.
inline void UseShippedContent(engine::World& world) {
    world.GetSystem<engine::content::AssetStore>().SetContentRoot(ShippedContentDir());
}

/// Copies the shipped project file, and every settings asset it names, into the content folder `root`.
inline void CopyShippedProjectSettings(const std::string& root) {
    namespace fs = std::filesystem;
    const std::string shipped = ShippedContentDir();
    const std::string project = ReadFile(shipped + "/project.json");
    WriteFile(root + "/project.json", project);
    const nlohmann::json named = nlohmann::json::parse(project);
    for (const auto& entry : named) {
        const std::string path = entry.get<std::string>();
        const fs::path to = fs::path(root) / path;
        fs::create_directories(to.parent_path());
        WriteFile(to.string(), ReadFile(shipped + "/" + path));
    }
}

}  // namespace testing_support
