#include "platform/navigation/NavMeshData.h"

#include "platform/core/Log.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshFormat.h"

namespace engine {

NavMeshData::NavMeshData() {
    // Assets made in code need an id too, so that Ref<NavMeshData> reaches them.
    ObjectTable::Register(*this);
}

void NavMeshData::SetData(std::vector<uint8_t> tileData, const NavMeshBuildSettings& settings,
                          int polygonCount) {
    tileData_ = std::move(tileData);
    settings_ = settings;
    polygonCount_ = polygonCount;
}

bool NavMeshData::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    NavMeshBuildResult result = NavMeshCache::BuildCached(geometry, settings);
    if (result.tileData.empty()) {
        const std::string label =
            !assetPath().empty() ? assetPath() : (!name().empty() ? name() : "(unnamed)");
        Log::Warning("navigation data " + label + ": " + result.error);
    }
    SetData(std::move(result.tileData), settings, result.polygonCount);
    return !tileData_.empty();
}

std::string NavMeshData::ToBytes() const {
    NavMeshBuildResult r;
    r.tileData = tileData_;
    r.polygonCount = polygonCount_;
    return detail::EncodeNavMesh(r, settings_);
}

bool NavMeshData::FromBytes(std::string_view bytes) {
    NavMeshBuildResult r;
    NavMeshBuildSettings s;
    if (!detail::DecodeNavMesh(bytes, r, s)) {
        return false;
    }
    SetData(std::move(r.tileData), s, r.polygonCount);
    return true;
}

}  // namespace engine
