#include "platform/navigation/NavMeshCache.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshFormat.h"

namespace engine::NavMeshCache {

namespace {

std::string& Folder() {
    static std::string folder = DefaultDirectory();
    return folder;
}

bool ReadAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = std::move(s).str();
    return true;
}

}  // namespace

std::string DefaultDirectory() {
#ifdef __EMSCRIPTEN__
    return {};  // the page's file system lives in memory: a cache there would only cost its writes
#endif
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/bulwark/navmesh";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.cache/bulwark/navmesh";
    }
    return {};
}

const std::string& Directory() {
    return Folder();
}

void SetDirectory(std::string folder) {
    Folder() = std::move(folder);
}

NavMeshBuildResult BuildCached(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                               bool* fromCache) {
    if (fromCache) {
        *fromCache = false;
    }
    if (Folder().empty()) {
        return BuildNavMesh(geometry, settings);
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh",
                  static_cast<unsigned long long>(HashNavMeshInput(geometry, settings)));
    const std::string path = Folder() + "/" + name;

    std::string bytes;
    if (ReadAll(path, bytes)) {
        NavMeshBuildResult cached;
        NavMeshBuildSettings stored;
        if (detail::DecodeNavMesh(bytes, cached, stored) && stored == settings) {
            if (fromCache) {
                *fromCache = true;
            }
            return cached;
        }
        Log::Warning("navigation cache: " + path + " is damaged or stale; rebuilding it");
    }

    NavMeshBuildResult built = BuildNavMesh(geometry, settings);
    if (!built.tileData.empty()) {
        try {
            WriteFileAtomically(path, detail::EncodeNavMesh(built, settings));
        } catch (const std::exception& e) {
            Log::Warning(std::string("navigation cache: cannot store a built mesh: ") + e.what());
        }
    }
    return built;
}

}  // namespace engine::NavMeshCache
