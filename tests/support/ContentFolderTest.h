#pragma once
// Fixture base for tests that load authored files: a fresh world whose asset
// store reads from an empty temporary content folder that the test fills.
// Header only: it needs the content layer, which only content tests link.

#include <filesystem>
#include <string>

#include "platform/content/AssetStore.h"
#include "support/TestWorld.h"

namespace testing_support {

class ContentFolderTest : public WorldTest {
protected:
    ContentFolderTest() { store().SetContentRoot(contentDir_.path()); }

    engine::content::AssetStore& store() { return world().GetSystem<engine::content::AssetStore>(); }
    /// Writes `text` to `relative` under the content folder, making its folders.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path p = std::filesystem::path(contentDir_.path()) / relative;
        std::filesystem::create_directories(p.parent_path());
        WriteFile(p.string(), text);
    }

    TempDir contentDir_;
};

}  // namespace testing_support
