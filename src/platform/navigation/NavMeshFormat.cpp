/*
 * Packs a build result into one byte string and unpacks it again. Encoding writes a fixed header
 * and then the raw tile; decoding checks that header, the length and the Detour header inside the
 * tile before it touches its outputs, so a rejected input leaves them unchanged.
 */
#include "platform/navigation/NavMeshFormat.h"

#include <DetourNavMesh.h>

#include <cstdint>
#include <cstring>

namespace engine::detail {

namespace {

constexpr char kMagic[4] = {'B', 'W', 'N', 'M'};
constexpr uint32_t kVersion = 1;

// Copied to and from the file as raw memory, so changing a field here or in NavMeshBuildSettings
// changes the layout and needs a new kVersion.
struct Header {
    char magic[4];
    uint32_t version;
    NavMeshBuildSettings settings;
    int32_t polygonCount;
    uint64_t tileSize;
};

}  // namespace

std::string EncodeNavMesh(const NavMeshBuildResult& result, const NavMeshBuildSettings& settings) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.settings = settings;
    h.polygonCount = result.polygonCount;
    h.tileSize = result.tileData.size();
    std::string out(sizeof h + result.tileData.size(), '\0');
    std::memcpy(out.data(), &h, sizeof h);
    if (!result.tileData.empty()) {
        std::memcpy(out.data() + sizeof h, result.tileData.data(), result.tileData.size());
    }
    return out;
}

bool DecodeNavMesh(std::string_view bytes, NavMeshBuildResult& result, NavMeshBuildSettings& settings) {
    Header h{};
    if (bytes.size() < sizeof h) {
        return false;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    // The size check above keeps the subtraction from wrapping. Requiring an exact match rejects
    // files cut short or with extra bytes at the end.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion ||
        h.tileSize != bytes.size() - sizeof h || h.tileSize < sizeof(dtMeshHeader)) {
        return false;
    }
    dtMeshHeader tile{};
    std::memcpy(&tile, bytes.data() + sizeof h, sizeof tile);
    if (tile.magic != DT_NAVMESH_MAGIC || tile.version != DT_NAVMESH_VERSION) {
        return false;
    }
    result.tileData.assign(reinterpret_cast<const uint8_t*>(bytes.data()) + sizeof h,
                           reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size());
    result.polygonCount = h.polygonCount;
    result.error.clear();
    settings = h.settings;
    return true;
}

}  // namespace engine::detail
