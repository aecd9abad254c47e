// Every test process keeps what it runs in its own process out of the user's folders: the cache, config
// and data folders (XDG_*) are a temporary folder of the process's own, removed as it ends, and the GL
// driver's compiled shaders go to one folder of the build's, shared by the test processes, since
// compiling them again in each would only cost time. Set before main, so before any library reads them; a
// test that needs other values sets them itself (ScopedEnvironment.h), and programs a test starts get
// folders of their own (RunProgram.h).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kShaderCache = BULWARK_TEST_HOME "/mesa-shader-cache";

// Not TempDir: a forked child that exits (a death test) must leave its parent's folder in place.
struct OwnFolders {
    OwnFolders() : owner(getpid()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "bulwark-test-home-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a temporary folder for the test's own folders\n");
            std::abort();
        }
        path = pattern;
        setenv("XDG_CACHE_HOME", (path + "/cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (path + "/data").c_str(), 1);
        std::error_code ignored;  // without the folder the driver compiles without a cache: slower, no harm
        std::filesystem::create_directories(kShaderCache, ignored);
        setenv("MESA_SHADER_CACHE_DIR", kShaderCache, 1);
    }
    ~OwnFolders() {
        if (getpid() == owner) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    std::string path;
    pid_t owner;
};

const OwnFolders kOwnFolders;

}  // namespace
