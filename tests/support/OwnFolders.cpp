// Every test process keeps what it runs in its own process out of the user's folders: the cache, config
// and data folders (XDG_*) are a temporary folder of the process's own, removed as it ends, and the GL
// driver's compiled shaders go to one folder of the build's, shared by the test processes, since
// compiling them again in each would only cost time. Set before main, so before any library reads them; a
// test that needs other values sets them itself (ScopedEnvironment.h), and programs a test starts get
// folders of their own (RunProgram.h).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/TestWorld.h"

namespace {

constexpr const char* kShaderCache = BULWARK_TEST_HOME "/mesa-shader-cache";

struct OwnFolders {
    OwnFolders() : folder(std::make_unique<testing_support::TempDir>()), owner(getpid()) {
        setenv("XDG_CACHE_HOME", folder->File("cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder->File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", folder->File("data").c_str(), 1);
        std::error_code ignored;  // without the folder the driver compiles without a cache: slower, no harm
        std::filesystem::create_directories(kShaderCache, ignored);
        setenv("MESA_SHADER_CACHE_DIR", kShaderCache, 1);
    }
    ~OwnFolders() {
        if (getpid() != owner) {
            (void)folder.release();  // a forked child that exits (a death test) leaves its parent's folder
        }
    }
    std::unique_ptr<testing_support::TempDir> folder;
    pid_t owner;
};

const OwnFolders kOwnFolders;

}  // namespace
