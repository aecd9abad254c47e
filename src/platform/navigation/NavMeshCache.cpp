#include "platform/navigation/NavMeshCache.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/core/AtomicFile.h"
#include "platform/core/DataFile.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshFormat.h"

namespace engine::NavMeshCache {

namespace {

// Filled from the environment on first use, so later changes to the variables have no effect;
// SetDirectory still replaces it.
std::string& Folder() {
    static std::string folder = DefaultDirectory();
    return folder;
}

// Whether this run has already said that the folder takes no new files: one warning a run, not one a mesh.
bool& StoreFailureReported() {
    static bool reported = false;
    return reported;
}

// The cached result at `path`, if the file there holds good data built with `settings`. A file that is
// missing is no problem; anything else that cannot be used (damaged, foreign, not a regular file, too
// large) gets one warning and is built over.
bool ReadCached(const std::string& path, const NavMeshBuildSettings& settings, uint64_t sourceHash,
                NavMeshBuildResult& cached) {
    FileRead read = ReadFileSafely(path, detail::kMaxNavMeshFileBytes);
    std::error_code error;
    if (read.status == FileReadStatus::Missing ||
        (read.status != FileReadStatus::Read &&
         !std::filesystem::exists(std::filesystem::symlink_status(path, error)))) {
        return false;  // nothing there, also when the folder cannot be reached: the store says that once
    }
    std::string problem = read.problem;
    if (read.status == FileReadStatus::Read) {
        NavMeshBuildSettings stored;
        if (detail::DecodeNavMesh(read.text, cached, stored, &problem)) {
            if (stored == settings && cached.sourceHash == sourceHash) {
                return true;
            }
            problem = "it was built from other geometry or settings";
        }
    }
    Log::Warning("navigation cache: " + path + " is damaged or stale (" + problem + "); rebuilding it");
    return false;
}

}  // namespace

std::string DefaultDirectory() {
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
    StoreFailureReported() = false;
}

NavMeshBuildResult BuildCached(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                               bool* fromCache) {
    return BuildCached(NavMeshInput(geometry, settings), fromCache);
}

NavMeshBuildResult BuildCached(const NavMeshInput& input, bool* fromCache) {
    if (fromCache) {
        *fromCache = false;
    }
    if (Folder().empty()) {
        return BuildNavMesh(input);
    }
    const NavMeshBuildSettings& settings = input.settings();
    const uint64_t sourceHash = input.hash();
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(sourceHash));
    const std::string path = Folder() + "/" + name;

    if (NavMeshBuildResult cached; ReadCached(path, settings, sourceHash, cached)) {
        if (fromCache) {
            *fromCache = true;
        }
        return cached;
    }

    NavMeshBuildResult built = BuildNavMesh(input);
    if (!built.tileData.empty()) {
        try {
            WriteFileAtomically(path, detail::EncodeNavMesh(built, settings));
        } catch (const std::exception& e) {
            if (!StoreFailureReported()) {
                StoreFailureReported() = true;
                Log::Warning(std::string("navigation cache: cannot store built meshes, so they are built "
                                         "again on every start: ") +
                             e.what());
            }
        }
    }
    return built;
}

}  // namespace engine::NavMeshCache
