#pragma once
// Damaging stored navigation data field by field: the Detour tile at the end of
// its byte form (a disk cache file or a shipped data file), changed through
// copies of Detour's own structs laid out as Detour lays them out.

#include <DetourNavMesh.h>

#include <cstring>
#include <string>

namespace navigation_test {

class TileBytes {
public:
    /// `bytes` is the byte form of data whose tile is `tileSize` bytes long: the tile is its end.
    TileBytes(std::string& bytes, size_t tileSize) : bytes_(bytes), tile_(bytes.size() - tileSize) {}

    template <class F>
    void Header(F&& change) {
        Change<dtMeshHeader>(0, change);
    }
    /// Polygon `i`: the polygons follow the header and the vertices.
    template <class F>
    void Polygon(int i, F&& change) {
        Change<dtPoly>(PolygonsStart() + i * sizeof(dtPoly), change);
    }
    /// Moves vertex `i` to x = `x`.
    void SetVertexX(int i, float x) {
        Change<float>(HeaderSize() + i * 3 * sizeof(float), [x](float& value) { value = x; });
    }
    /// The detail mesh of polygon `i`: after the polygons and the links.
    template <class F>
    void DetailMesh(int i, F&& change) {
        const dtMeshHeader h = Get<dtMeshHeader>(0);
        Change<dtPolyDetail>(PolygonsStart() + h.polyCount * sizeof(dtPoly) +
                                 h.maxLinkCount * sizeof(dtLink) + i * sizeof(dtPolyDetail),
                             change);
    }
    /// Node `i` of the bounding-volume tree: after the detail meshes, vertices and triangles.
    template <class F>
    void TreeNode(int i, F&& change) {
        const dtMeshHeader h = Get<dtMeshHeader>(0);
        const size_t detailMeshes = (h.detailMeshCount * sizeof(dtPolyDetail) + 3) & ~size_t{3};
        Change<dtBVNode>(PolygonsStart() + h.polyCount * sizeof(dtPoly) + h.maxLinkCount * sizeof(dtLink) +
                             detailMeshes + h.detailVertCount * 3 * sizeof(float) + h.detailTriCount * 4 +
                             i * sizeof(dtBVNode),
                         change);
    }
    /// Clears the edge flags of every detail triangle of polygon `i`: none is then on the polygon's boundary.
    void ClearDetailEdgeFlags(int i) {
        const dtMeshHeader h = Get<dtMeshHeader>(0);
        dtPolyDetail d{};
        DetailMesh(i, [&d](dtPolyDetail& mesh) { d = mesh; });
        const size_t detailMeshes = (h.detailMeshCount * sizeof(dtPolyDetail) + 3) & ~size_t{3};
        const size_t triangles = PolygonsStart() + h.polyCount * sizeof(dtPoly) +
                                 h.maxLinkCount * sizeof(dtLink) + detailMeshes +
                                 h.detailVertCount * 3 * sizeof(float);
        for (unsigned t = 0; t < d.triCount; ++t) {
            bytes_[tile_ + triangles + (d.triBase + t) * 4 + 3] = 0;
        }
    }
    dtMeshHeader header() const { return Get<dtMeshHeader>(0); }

private:
    static size_t HeaderSize() { return (sizeof(dtMeshHeader) + 3) & ~size_t{3}; }
    size_t PolygonsStart() const { return HeaderSize() + Get<dtMeshHeader>(0).vertCount * 3 * sizeof(float); }

    template <class T>
    T Get(size_t offset) const {
        T value;
        std::memcpy(&value, bytes_.data() + tile_ + offset, sizeof value);
        return value;
    }
    template <class T, class F>
    void Change(size_t offset, F&& change) {
        T value = Get<T>(offset);
        change(value);
        std::memcpy(bytes_.data() + tile_ + offset, &value, sizeof value);
    }

    std::string& bytes_;
    size_t tile_;
};

}  // namespace navigation_test
