// Every test process keeps what it runs in its own process (the GL driver's shader cache, anything that
// asks for the user's cache, config or data folder) in the build's own folders, never in the user's. Set
// before main, so before any library reads them; a test that needs other values sets them itself
// (ScopedEnvironment.h), and programs a test starts get folders of their own (RunProgram.h).

#include <cstdlib>

namespace {

const bool kFoldersSet = [] {
    setenv("XDG_CACHE_HOME", BULWARK_TEST_HOME "/cache", 1);
    setenv("XDG_CONFIG_HOME", BULWARK_TEST_HOME "/config", 1);
    setenv("XDG_DATA_HOME", BULWARK_TEST_HOME "/data", 1);
    return true;
}();

}  // namespace
