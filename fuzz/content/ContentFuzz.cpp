// libFuzzer target: scene, template and asset documents fed to the content loader (see ContentFuzzInput.h
// for the input format). Every input gets a fresh world on the repository's content folder, read only.
//
//   content_fuzz -max_total_time=60 fuzz/content/corpus

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "ContentFuzzInput.h"
#include "Registration.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshCache.h"

namespace {

/// A data folder of the fuzzer's own, so that no input touches the user's.
const std::string& DataDir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bulwark-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        return pattern;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bulwark::RegisterAllTypes();
    engine::Log::SetConsoleEnabled(false);
    DataDir();
    // Navigation data assets build their mesh without the disk cache: every mutated level would add a file
    // to it, and none may land in the user's cache.
    engine::NavMeshCache::SetDirectory("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::WorldSettings settings;
    settings.dataDir = DataDir();
    engine::World world(settings);
    world.GetSystem<engine::content::AssetStore>().SetContentRoot(BULWARK_CONTENT_DIR);
    try {
        bulwark_fuzz::LoadContentFuzzInput(world,
                                           std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const engine::content::ContentError&) {
        // Refused cleanly: what bad content must get.
    }
    return 0;
}
