#include "platform/navigation/NavMeshData.h"

#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/Template.h"
#include "platform/core/DataFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshFormat.h"
#include "platform/navigation/NavMeshSources.h"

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

void NavMeshData::OnLoaded() {
    if (!dataFile.empty()) {
        if (sourceTemplate) {
            throw content::ContentError(assetPath(), "/dataFile",
                                        "give either a data file or a source template, not both");
        }
        ReadDataFile();
        return;
    }
    if (!sourceTemplate) {
        return;
    }
    World* world = World::CurrentOrNull();
    if (!world) {
        throw content::ContentError(assetPath(), "/sourceTemplate", "no world to read the template in");
    }
    BuildFromTemplate(*world, *sourceTemplate);
}

void NavMeshData::BuildFromTemplate(World& world, const Template& source) {
    std::string file = !assetPath().empty() ? assetPath() : name();
    if (auto* store = world.FindSystem<content::AssetStore>(); store && !assetPath().empty()) {
        file = store->FullPath(assetPath());  // as the content layer names files in its error lines
    }
    NavMeshGeometry geometry;
    {
        // The copy is only read: it stands under an inactive holder that goes again before the scope
        // closes, so none of its creation steps runs and no other layer ever sees it.
        World::ConstructionScope scope(world);
        struct Holder {
            World& world;
            SceneObject& object;
            ~Holder() { world.DestroyImmediate(object); }
        } holder{world, world.CreateObject("(navigation source)")};
        holder.object.SetActive(false);
        try {
            SceneObject& copy = Instantiate(source, std::nullopt, std::nullopt, &holder.object.transform());
            const Vector3 frameOrigin = copy.transform().position() + origin;
            const Matrix4x4 worldToFrame =
                Matrix4x4::TRS(frameOrigin, Quaternion::Identity(), Vector3::One()).Inverse();
            geometry = NavMeshSources::Collect(copy, worldToFrame, static_cast<uint32_t>(layerMask),
                                               collectGeometry, NavMeshCollectScope::AsAuthored);
        } catch (const content::ContentError& e) {
            throw content::ContentError(file, "/sourceTemplate", e.what());
        }
    }
    NavMeshBuildResult result = NavMeshCache::BuildCached(geometry, sourceSettings, &builtFromCache_);
    if (result.tileData.empty()) {
        throw content::ContentError(file, "/sourceTemplate",
                                    "no navigation data from " + source.assetPath() + ": " + result.error);
    }
    SetData(std::move(result.tileData), sourceSettings, result.polygonCount);
}

void NavMeshData::ReadDataFile() {
    if (std::string problem = content::ContentPathProblem(dataFile); !problem.empty()) {
        throw content::ContentError(assetPath(), "/dataFile", problem);
    }
    FileRead read = ReadFileSafely(content::ContentFile(dataFile), detail::kMaxNavMeshFileBytes);
    std::string problem = read.problem;
    if (read.status == FileReadStatus::Missing) {
        problem = "there is no such file";
    } else if (read.status == FileReadStatus::Read) {
        NavMeshBuildResult r;
        NavMeshBuildSettings s;
        if (detail::DecodeNavMesh(read.text, r, s, &problem)) {
            SetData(std::move(r.tileData), s, r.polygonCount);
            builtFromCache_ = false;
            return;
        }
    }
    throw content::ContentError(assetPath(), "/dataFile", dataFile + ": " + problem);
}

bool NavMeshData::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    NavMeshBuildResult result = NavMeshCache::BuildCached(geometry, settings, &builtFromCache_);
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
