/*
 * Fills a navigation asset with Detour tile data taken from a shipped file, the disk cache or a
 * build run on the spot. OnLoaded chooses among them from sourceTemplate, dataFile and the world's
 * navigation rules; whichever is used yields a NavMeshBuildResult, and SetData moves that into the
 * members. Template geometry is gathered from a temporary copy, in the data's own frame. While
 * loading, a template or data file that yields nothing is a ContentError, whereas Build and
 * FromBytes return false. Two flags beside the data record where it came from.
 */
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
#include "platform/navigation/NavigationSettings.h"

namespace {

#ifdef __EMSCRIPTEN__
// The page's geometry hashes differently from the desktop's that baked the data (a 32-bit size_t, and its
// own maths library's last digits), so the page reads the shipped data as it is; its freshness is checked
// where the content is authored (bulwark validate and the tests).
constexpr bool kCompareShippedGeometry = false;
#else
// Here a shipped file counts as current only when its stored hash equals the one taken from the
// template's geometry now.
constexpr bool kCompareShippedGeometry = true;
#endif

}  // namespace

namespace engine {

NavMeshData::NavMeshData() {
    // Assets made in code need an id too, so that Ref<NavMeshData> reaches them.
    ObjectTable::Register(*this);
}

// Leaves builtFromCache_ and readFromDataFile_ alone; OnLoaded, ReadDataFile and BuildFromInput
// set both themselves.
void NavMeshData::SetData(std::vector<uint8_t> tileData, const NavMeshBuildSettings& settings,
                          int polygonCount, uint64_t sourceHash) {
    tileData_ = std::move(tileData);
    settings_ = settings;
    polygonCount_ = polygonCount;
    sourceHash_ = sourceHash;
}

void NavMeshData::OnLoaded() {
    // Cleared before anything can throw, so a failed load does not keep an earlier load's answer.
    readFromDataFile_ = false;
    if (!sourceTemplate) {
        if (!dataFile.empty()) {
            ReadDataFile();
        }
        // With neither a template nor a data file the asset is left as it is, without an error:
        // its data is then set from code.
        return;
    }
    World* world = World::CurrentOrNull();
    if (!world) {
        throw content::ContentError(assetPath(), "/sourceTemplate", "no world to read the template in");
    }
    const NavigationLoadRules& rules = NavigationLoading(*world);
    if (dataFile.empty() || rules.shipped == ShippedNavigationData::Rebuild) {
        BuildFromTemplate(*world, *sourceTemplate);
        return;
    }
    // Hashing the template's geometry costs a small part of a build, and is what tells a level edited since
    // its data was baked; data found stale is built from the same input, so the hash is taken once.
    const NavMeshGeometry geometry = CollectFromTemplate(*world, *sourceTemplate);
    // Holds references only, so geometry has to be a named local that outlives it.
    const NavMeshInput input(geometry, sourceSettings);
    NavMeshBuildResult shipped;
    NavMeshBuildSettings shippedSettings;
    std::string problem = TryReadDataFile(shipped, shippedSettings);
    if (problem.empty()) {
        // Where the geometry is not compared, the || stops before input.hash() and nothing is
        // hashed. The settings are compared separately because that still catches changed settings
        // there.
        if ((!kCompareShippedGeometry || shipped.sourceHash == input.hash()) &&
            shippedSettings == sourceSettings) {
            SetData(std::move(shipped.tileData), shippedSettings, shipped.polygonCount, shipped.sourceHash);
            builtFromCache_ = false;
            readFromDataFile_ = true;
            Log::Detail("navigation data " + assetPath() + ": read from " + dataFile);
            return;
        }
        problem = "built from other geometry or settings than " + sourceTemplate->assetPath() + " has now";
    }
    const std::string why = dataFile + ": " + problem + "; run bulwark bake-navigation";
    // Under RequireCurrent an unreadable or stale file stops the load; under the remaining rule it
    // costs a warning and a build.
    if (rules.shipped == ShippedNavigationData::RequireCurrent) {
        throw content::ContentError(FileForErrors(world), "/dataFile", why);
    }
    Log::Warning(FileForErrors(world) + ": /dataFile: " + why + " (building the data now)");
    BuildFromInput(*world, input, sourceTemplate->assetPath());
}

std::string NavMeshData::FileForErrors(World* world) const {
    if (assetPath().empty()) {
        return name();
    }
    if (auto* store = world ? world->FindSystem<content::AssetStore>() : nullptr) {
        return store->FullPath(assetPath());  // as the content layer names files in its error lines
    }
    return assetPath();
}

NavMeshGeometry NavMeshData::CollectFromTemplate(World& world, const Template& source) {
    // The copy is only read: it stands under an inactive holder that goes again before the scope closes,
    // so none of its creation steps runs and no other layer ever sees it.
    World::ConstructionScope scope(world);
    // Locals are destroyed in reverse order, so declaring the holder after the scope makes it go
    // first, also when Instantiate or Collect throws.
    struct Holder {
        World& world;
        SceneObject& object;
        ~Holder() { world.DestroyImmediate(object); }
    } holder{world, world.CreateObject("(navigation source)")};
    // Must come before Instantiate, so that the copy is created under a parent that is already
    // inactive.
    holder.object.SetActive(false);
    try {
        SceneObject& copy = Instantiate(source, std::nullopt, std::nullopt, &holder.object.transform());
        // Only positions count here, not the root's rotation or scale. A root at z 100 with
        // origin.z -14 puts the frame at z 86, and a point at world z 90 then gets z 4 in the
        // data.
        const Vector3 frameOrigin = copy.transform().position() + origin;
        const Matrix4x4 worldToFrame =
            Matrix4x4::TRS(frameOrigin, Quaternion::Identity(), Vector3::One()).Inverse();
        // A layerMask of -1 becomes 0xFFFFFFFF in the cast, a set bit for each of the 32 layers.
        return NavMeshSources::Collect(copy, worldToFrame, static_cast<uint32_t>(layerMask), collectGeometry,
                                       NavMeshCollectScope::AsAuthored);
    } catch (const content::ContentError& e) {
        // Reported again under this asset's file, with the template's own error kept as the
        // message.
        throw content::ContentError(FileForErrors(&world), "/sourceTemplate", e.what());
    }
}

void NavMeshData::BuildFromTemplate(World& world, const Template& source) {
    const NavMeshGeometry geometry = CollectFromTemplate(world, source);
    BuildFromInput(world, NavMeshInput(geometry, sourceSettings), source.assetPath());
}

void NavMeshData::BuildFromInput(World& world, const NavMeshInput& input, const std::string& sourcePath) {
    readFromDataFile_ = false;
    builtFromCache_ = false;
    const NavigationLoadRules& rules = NavigationLoading(world);
    // Rebuild bypasses the cache even when useDiskCache is set, so the result then comes from a
    // build that really ran.
    const bool cached = rules.useDiskCache && rules.shipped != ShippedNavigationData::Rebuild;
    NavMeshBuildResult result =
        cached ? NavMeshCache::BuildCached(input, &builtFromCache_) : BuildNavMesh(input);
    // Thrown before SetData, so the asset keeps the data it held.
    if (result.tileData.empty()) {
        throw content::ContentError(FileForErrors(&world), "/sourceTemplate",
                                    "no navigation data from " + sourcePath + ": " + result.error);
    }
    SetData(std::move(result.tileData), sourceSettings, result.polygonCount, result.sourceHash);
    Log::Detail("navigation data " + (assetPath().empty() ? name() : assetPath()) +
                (builtFromCache_ ? ": read from the disk cache for " : ": built from ") + sourcePath);
}

// The outputs can be used only when the returned string is empty. The path is checked before it is
// turned into a file name, and the size limit is the one the disk cache uses.
std::string NavMeshData::TryReadDataFile(NavMeshBuildResult& result, NavMeshBuildSettings& settings) const {
    if (std::string problem = content::ContentPathProblem(dataFile); !problem.empty()) {
        return problem;
    }
    FileRead read = ReadFileSafely(content::ContentFile(dataFile), detail::kMaxNavMeshFileBytes);
    if (read.status == FileReadStatus::Missing) {
        return "there is no such file";
    }
    if (read.status != FileReadStatus::Read) {
        return read.problem;
    }
    std::string problem;
    if (!detail::DecodeNavMesh(read.text, result, settings, &problem)) {
        return problem;
    }
    return {};
}

void NavMeshData::ReadDataFile() {
    NavMeshBuildResult r;
    NavMeshBuildSettings s;
    if (std::string problem = TryReadDataFile(r, s); !problem.empty()) {
        // A reason such as "there is no such file" does not say which file, so the path goes in
        // front; a problem with the path itself is passed on unchanged.
        const bool badPath = !content::ContentPathProblem(dataFile).empty();
        throw content::ContentError(assetPath(), "/dataFile", badPath ? problem : dataFile + ": " + problem);
    }
    SetData(std::move(r.tileData), s, r.polygonCount, r.sourceHash);
    builtFromCache_ = false;
    readFromDataFile_ = true;
}

bool NavMeshData::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    // No world is involved, so its navigation rules have no say; the disk cache is used whenever
    // it has a folder.
    NavMeshBuildResult result = NavMeshCache::BuildCached(geometry, settings, &builtFromCache_);
    if (result.tileData.empty()) {
        const std::string label =
            !assetPath().empty() ? assetPath() : (!name().empty() ? name() : "(unnamed)");
        Log::Warning("navigation data " + label + ": " + result.error);
    }
    // Runs after a failed build too: the empty tile data is what clears the old mesh.
    SetData(std::move(result.tileData), settings, result.polygonCount, result.sourceHash);
    return !tileData_.empty();
}

// An asset without data gives a header and nothing more, which FromBytes refuses because no Detour
// header follows.
std::string NavMeshData::ToBytes() const {
    NavMeshBuildResult r;
    r.tileData = tileData_;
    r.polygonCount = polygonCount_;
    r.sourceHash = sourceHash_;
    return detail::EncodeNavMesh(r, settings_);
}

// Decodes into locals first, so refused bytes change no member.
bool NavMeshData::FromBytes(std::string_view bytes) {
    NavMeshBuildResult r;
    NavMeshBuildSettings s;
    if (!detail::DecodeNavMesh(bytes, r, s)) {
        return false;
    }
    SetData(std::move(r.tileData), s, r.polygonCount, r.sourceHash);
    return true;
}

}  // namespace engine
