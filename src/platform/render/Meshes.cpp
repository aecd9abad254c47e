#include "platform/render/Meshes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/math/Mathf.h"

namespace engine {

namespace {

struct Builder {
    MeshData data;

    uint16_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        data.vertices.push_back({p, n, uv});
        return static_cast<uint16_t>(data.vertices.size() - 1);
    }
    void Triangle(uint16_t a, uint16_t b, uint16_t c) {
        // Front faces are the ones that appear counter-clockwise on screen. In this left-handed frame that
        // means the algebraic cross product of the edges points into the surface, away from the normal.
        const auto& v = data.vertices;
        Vector3 n = v[a].normal + v[b].normal + v[c].normal;
        Vector3 cross = Vector3::Cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (Vector3::Dot(cross, n) > 0.0f) {
            std::swap(b, c);
        }
        data.indices.insert(data.indices.end(), {a, b, c});
    }
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    MeshData Finish() {
        float r = 0.0f;
        for (const auto& v : data.vertices) {
            r = std::max(r, v.position.Length());
        }
        data.boundsRadius = r;
        return std::move(data);
    }
};

void AddBox(Builder& b) {
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 n : normals) {
        // Two axes across the face.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        Vector3 w = Vector3::Cross(n, u);
        Vector3 c = n * 0.5f;
        uint16_t i0 = b.Vertex(c - u * 0.5f - w * 0.5f, n, {0, 0});
        uint16_t i1 = b.Vertex(c + u * 0.5f - w * 0.5f, n, {1, 0});
        uint16_t i2 = b.Vertex(c + u * 0.5f + w * 0.5f, n, {1, 1});
        uint16_t i3 = b.Vertex(c - u * 0.5f + w * 0.5f, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
}

// A surface of revolution about y: rings from bottom to top, each (radius, y, normal in the xy-plane of
// the profile as (nr, ny)).
struct Ring {
    float radius;
    float y;
    float nr;
    float ny;
    float v;
};

void AddRevolution(Builder& b, const std::vector<Ring>& rings, int segments) {
    uint16_t first = static_cast<uint16_t>(b.data.vertices.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            float a = static_cast<float>(s) / segments * 2.0f * Mathf::kPi;
            float ca = std::cos(a);
            float sa = std::sin(a);
            b.Vertex({ca * r.radius, r.y, sa * r.radius}, Vector3{ca * r.nr, r.ny, sa * r.nr}.Normalized(),
                     {static_cast<float>(s) / segments, r.v});
        }
    }
    int stride = segments + 1;
    for (size_t ring = 0; ring + 1 < rings.size(); ++ring) {
        for (int s = 0; s < segments; ++s) {
            uint16_t a = static_cast<uint16_t>(first + ring * stride + s);
            uint16_t c = static_cast<uint16_t>(a + stride);
            if (rings[ring].radius < 1e-6f) {
                b.Triangle(a, static_cast<uint16_t>(c + 1), c);
            } else if (rings[ring + 1].radius < 1e-6f) {
                b.Triangle(a, static_cast<uint16_t>(a + 1), c);
            } else {
                b.Quad(a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(c + 1), c);
            }
        }
    }
}

void AddCap(Builder& b, float y, float radius, float ny, int segments) {
    uint16_t centre = b.Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint16_t first = static_cast<uint16_t>(b.data.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = static_cast<float>(s) / segments * 2.0f * Mathf::kPi;
        b.Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0},
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) {
        b.Triangle(centre, static_cast<uint16_t>(first + s), static_cast<uint16_t>(first + s + 1));
    }
}

// Rings of a half ball of `radius` centred at height `cy`, from its pole (top when up) to its equator.
std::vector<Ring> HemisphereRings(float radius, float cy, bool up, int steps, float v0, float v1) {
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        float phi = (up ? t : 1.0f - t) * Mathf::kPi * 0.5f;  // 0 at the equator, pi/2 at the pole
        float nr = std::cos(phi);
        float ny = std::sin(phi) * (up ? 1.0f : -1.0f);
        rings.push_back({radius * nr, cy + radius * ny, nr, ny, Mathf::Lerp(v0, v1, t)});
    }
    return rings;
}

}  // namespace

namespace {

// Segments around, sphere stacks and capsule cap steps of each detail level.
struct Detail {
    int segments;
    int stacks;
    int capSteps;
};
constexpr Detail kDetails[kMeshDetailLevels] = {{24, 16, 6}, {16, 10, 4}, {10, 6, 2}};

}  // namespace

bool MeshIsClosed(MeshKind kind) {
    return kind != MeshKind::Plane && kind != MeshKind::Quad;
}

bool MeshHasDetailLevels(MeshKind kind) {
    return kind == MeshKind::Sphere || kind == MeshKind::Capsule || kind == MeshKind::Cylinder;
}

int MeshDetailFor(float radiusPixels) {
    // A polygon of n sides strays r (1 - cos(pi / n)) from its circle: 16 sides stay within about a
    // pixel up to a radius of 60 px, 10 sides up to 20 px.
    return radiusPixels >= 60.0f ? 0 : radiusPixels >= 20.0f ? 1 : 2;
}

MeshData BuildMesh(MeshKind kind, int detail) {
    Builder b;
    const Detail& d = kDetails[std::clamp(detail, 0, kMeshDetailLevels - 1)];
    const int kSegments = d.segments;
    switch (kind) {
        case MeshKind::Box:
            AddBox(b);
            break;
        case MeshKind::Sphere: {
            std::vector<Ring> rings;
            const int kStacks = d.stacks;
            for (int i = 0; i <= kStacks; ++i) {
                float phi = -Mathf::kPi * 0.5f + Mathf::kPi * i / kStacks;
                rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi),
                                 static_cast<float>(i) / kStacks});
            }
            rings.front().radius = 0.0f;
            rings.back().radius = 0.0f;
            AddRevolution(b, rings, kSegments);
            break;
        }
        case MeshKind::Capsule: {
            // Bottom half ball (pole to equator), the straight part, the top half ball (equator to pole).
            std::vector<Ring> rings = HemisphereRings(0.5f, -0.5f, false, d.capSteps, 0.0f, 0.25f);
            std::vector<Ring> top = HemisphereRings(0.5f, 0.5f, true, d.capSteps, 0.75f, 1.0f);
            rings.front().radius = 0.0f;
            top.back().radius = 0.0f;
            rings.insert(rings.end(), top.begin(), top.end());
            AddRevolution(b, rings, kSegments);
            break;
        }
        case MeshKind::Cylinder:
            AddRevolution(b, {{0.5f, -1.0f, 1, 0, 0}, {0.5f, 1.0f, 1, 0, 1}}, kSegments);
            AddCap(b, 1.0f, 0.5f, 1.0f, kSegments);
            AddCap(b, -1.0f, 0.5f, -1.0f, kSegments);
            break;
        case MeshKind::Plane: {
            // A grid, so that fog and light vary smoothly even on drivers that shade per vertex.
            constexpr int kCells = 10;
            uint16_t first = static_cast<uint16_t>(b.data.vertices.size());
            for (int z = 0; z <= kCells; ++z) {
                for (int x = 0; x <= kCells; ++x) {
                    float fx = static_cast<float>(x) / kCells;
                    float fz = static_cast<float>(z) / kCells;
                    b.Vertex({(fx - 0.5f) * 10.0f, 0, (fz - 0.5f) * 10.0f}, {0, 1, 0}, {fx, fz});
                }
            }
            for (int z = 0; z < kCells; ++z) {
                for (int x = 0; x < kCells; ++x) {
                    uint16_t a = static_cast<uint16_t>(first + z * (kCells + 1) + x);
                    uint16_t c = static_cast<uint16_t>(a + kCells + 1);
                    b.Quad(a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(c + 1), c);
                }
            }
            break;
        }
        case MeshKind::Quad: {
            Vector3 n{0, 0, -1};
            uint16_t i0 = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
            uint16_t i1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
            uint16_t i2 = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
            uint16_t i3 = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
            b.Quad(i0, i1, i2, i3);
            break;
        }
    }
    return b.Finish();
}

float MeshBoundsRadius(MeshKind kind) {
    static const std::array<float, kMeshKindCount> radii = [] {
        std::array<float, kMeshKindCount> r{};
        for (int k = 0; k < kMeshKindCount; ++k) {
            r[k] = BuildMesh(static_cast<MeshKind>(k)).boundsRadius;
        }
        return r;
    }();
    int k = static_cast<int>(kind);
    return k >= 0 && k < kMeshKindCount ? radii[k] : 0.0f;
}

}  // namespace engine
