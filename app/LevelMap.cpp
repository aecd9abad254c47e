/*
 * Draws one level as a top-down PNG, without playing it. RunLevelMap finds the level in the list
 * read from the content, makes a world in a temporary data folder, instantiates the level's prefab
 * and passes its root to Draw. Draw collects the objects once, works out which part of the ground
 * to show, and then paints in layers from the ground up to the player, so the order of its loops
 * decides what covers what. World points reach the picture through one Frame, which drops the
 * height and turns +z upwards. The temporary folder is removed at the end, whether or not the
 * drawing worked.
 */
#include "LevelMap.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>

#include "GameWorld.h"
#include "MapPicture.h"
#include "Playtest.h"
#include "combat/DeadController.h"
#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "flow/LevelContent.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Meshes.h"
#include "platform/render/Renderer.h"
#include "platform/splines/PathFollower.h"
#include "platform/splines/PathSpline.h"
#include "platform/ui/Font.h"

using bulwark::combat::DeadController;
using bulwark::combat::EnemyController;
using bulwark::combat::EnemyPackController;
using bulwark::flow::LevelContent;

namespace app {

namespace fs = std::filesystem;
using engine::Color;
using engine::Matrix4x4;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Colours of the picture and its legend.
const Color kBackground{0.10f, 0.11f, 0.13f};
// Fills have a low alpha and edges a higher one, so the ground stays visible inside an area while
// its border is still easy to see.
const Color kNavFill{0.25f, 0.85f, 1.0f, 0.22f};
const Color kNavEdge{0.25f, 0.85f, 1.0f, 0.55f};
const Color kPath{1.0f, 1.0f, 1.0f, 0.95f};
const Color kStop{1.0f, 1.0f, 1.0f, 1.0f};
const Color kTrigger{0.75f, 0.75f, 1.0f, 1.0f};
const Color kFinish{0.3f, 1.0f, 0.4f, 1.0f};
// Each key of the legend has a colour of its own: the fail zone pink beside the red enemies, the player's
// start blue beside the green finish.
const Color kFailZone{1.0f, 0.4f, 0.65f, 0.3f};
const Color kFailEdge{1.0f, 0.45f, 0.7f, 0.95f};
const Color kPack{1.0f, 0.85f, 0.2f, 0.95f};
const Color kEnemy{1.0f, 0.3f, 0.25f, 1.0f};
const Color kPlayer{0.35f, 0.55f, 1.0f, 1.0f};
const Color kMirror{0.85f, 0.45f, 1.0f, 1.0f};
const Color kBox{1.0f, 0.5f, 0.1f, 1.0f};
const Color kText{0.95f, 0.95f, 0.95f, 1.0f};

constexpr float kMargin = 40.0f;  // picture pixels around the level
constexpr float kLegendHeight = 120.0f;
constexpr float kLongSide = 1100.0f;     // the level's longer side at most, pixels
constexpr float kInterestMargin = 3.0f;  // world units shown around the places of play

// World to picture: x to the right, +z up the picture, as the player walks.
struct Frame {
    // Picture y grows downwards, so z is subtracted from maxZ. With maxZ 50, scale 11 and origin y
    // 40, a point at z 40 lands at 40 + (50 - 40) * 11 = 150.
    float minX = 0, maxZ = 0, scale = 1;
    Vector2 origin{kMargin, kMargin};  // where (minX, maxZ) lands, pixels
    Vector2 operator()(Vector3 p) const {
        return {origin.x + (p.x - minX) * scale, origin.y + (maxZ - p.z) * scale};
    }
};

// Starts inside out, with each minimum above its maximum, so the first Add sets all four sides and
// empty() can tell that nothing was added. The maxima start at -max() because min() of a float is
// the smallest positive normal value, not the most negative one. Heights are ignored.
struct Bounds {
    float minX = std::numeric_limits<float>::max(), maxX = -std::numeric_limits<float>::max();
    float minZ = std::numeric_limits<float>::max(), maxZ = -std::numeric_limits<float>::max();
    void Add(Vector3 p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    bool empty() const { return minX > maxX; }
};

// Every object of the tree, inactive ones included, in hierarchy order.
std::vector<SceneObject*> Everything(SceneObject& root) {
    std::vector<SceneObject*> out;
    root.VisitHierarchy(true, [&](SceneObject& o) {
        out.push_back(&o);
        return true;
    });
    return out;
}

// The triangles of every mesh drawn in the level, in world space, with their colours.
struct Triangle {
    Vector3 a, b, c;
    Color color;
};

// Appends one mesh to `out`. The shapes are built once, on the first call, and indexed by the
// number of their kind, so the kinds must run from 0 to kMeshKindCount - 1 without gaps.
void AddMesh(std::vector<Triangle>& out, engine::MeshKind kind, const Matrix4x4& toWorld, Color color) {
    static const auto meshes = [] {
        std::vector<engine::MeshData> all;
        for (int k = 0; k < engine::kMeshKindCount; ++k) {
            all.push_back(engine::BuildMesh(static_cast<engine::MeshKind>(k)));
        }
        return all;
    }();
    const engine::MeshData& mesh = meshes[static_cast<int>(kind)];
    // Written as i + 2 < size rather than i < size - 2, because the unsigned subtraction would
    // wrap around for a mesh with no indices.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        out.push_back({toWorld.MultiplyPoint(mesh.vertices[mesh.indices[i]].position),
                       toWorld.MultiplyPoint(mesh.vertices[mesh.indices[i + 1]].position),
                       toWorld.MultiplyPoint(mesh.vertices[mesh.indices[i + 2]].position), color});
    }
}

// Gathers both kinds of renderer; an object with both contributes both. A plain mesh takes the
// colour of look slot 0 for all its triangles, while each part of a skinned mesh has a slot of its
// own.
std::vector<Triangle> Surfaces(const std::vector<SceneObject*>& objects) {
    std::vector<Triangle> out;
    for (SceneObject* o : objects) {
        if (auto* mesh = o->GetComponent<engine::MeshRenderer>()) {
            AddMesh(out, mesh->mesh, o->transform().localToWorldMatrix(), mesh->ResolveLook(0).color);
        }
        if (auto* skinned = o->GetComponent<engine::SkinnedMeshRenderer>()) {
            for (const engine::SkinnedPart& part : skinned->parts) {
                // A part without a bone hangs on the object itself. The part's own offset is on
                // the right of the product, so it applies first, in the bone's space.
                SceneObject* bone = part.bone ? part.bone.get() : o;
                AddMesh(out, part.mesh,
                        bone->transform().localToWorldMatrix() *
                            Matrix4x4::TRS(part.position, part.rotation, part.scale),
                        skinned->ResolveLook(part.slot).color);
            }
        }
    }
    return out;
}

// The footprint of a box collider: its four corners at the bottom, in world space.
std::vector<Vector3> Footprint(const engine::BoxCollider& box) {
    const engine::Transform& t = box.sceneObject().transform();
    const Vector3 h = box.size * 0.5f;
    std::vector<Vector3> corners;
    // The signs go round the box, not row by row, so that joining the corners in order gives an
    // outline that does not cross itself. A box of size (4, 2, 6) centred on its object has h =
    // (2, 1, 3), and its first corner is (-2, -1, -3) before the object's transform is applied.
    for (Vector2 c : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}}) {
        corners.push_back(t.TransformPoint(box.center + Vector3{c.x * h.x, -h.y, c.y * h.z}));
    }
    return corners;
}

std::vector<Vector2> ToPicture(const Frame& frame, const std::vector<Vector3>& points) {
    std::vector<Vector2> out;
    for (const Vector3& p : points) {
        out.push_back(frame(p));
    }
    return out;
}

// The navigation mesh's polygons in world space: the tile in the data's own frame, placed as the level
// manager places it (`origin` from the level's position).
std::vector<std::vector<Vector3>> NavPolygons(const engine::NavMeshData& data, Vector3 levelPosition) {
    std::vector<std::vector<Vector3>> out;
    if (data.empty()) {
        return out;
    }
    const auto& bytes = data.tileData();
    const auto* header = reinterpret_cast<const dtMeshHeader*>(bytes.data());
    // The size is tested first, so the magic number is not read from a buffer too short to hold a
    // header. Data that is not a Detour tile gives no polygons, and the map is drawn without them.
    if (bytes.size() < sizeof(dtMeshHeader) || header->magic != DT_NAVMESH_MAGIC) {
        return out;
    }
    // The tile's parts follow its header in Detour's order (each rounded up to 4 bytes).
    auto align = [](size_t n) { return (n + 3) & ~size_t(3); };
    // Vertices come straight after the header and polygons straight after the vertices, so both
    // offsets must be rounded the way Detour rounds them: 5 bytes would take 8, and 8 stay 8.
    const unsigned char* p = bytes.data() + align(sizeof(dtMeshHeader));
    const auto* verts = reinterpret_cast<const float*>(p);
    p += align(sizeof(float) * 3 * header->vertCount);
    const auto* polys = reinterpret_cast<const dtPoly*>(p);
    const Vector3 place = levelPosition + data.origin;
    for (int i = 0; i < header->polyCount; ++i) {
        const dtPoly& poly = polys[i];
        // Off-mesh connections are stored among the polygons too, but they are links between two
        // points and have no area to draw.
        if (poly.getType() != DT_POLYTYPE_GROUND) {
            continue;
        }
        std::vector<Vector3> outline;
        for (int v = 0; v < poly.vertCount; ++v) {
            // A polygon holds vertex numbers, and each vertex is three floats: vertex 4 starts at
            // float 12. The rotation is applied in the tile's own frame before the offset is
            // added.
            const float* q = &verts[poly.verts[v] * 3];
            outline.push_back(place + data.rotation * Vector3{q[0], q[1], q[2]});
        }
        out.push_back(std::move(outline));
    }
    return out;
}

// Keeps what follows the last dot, so "A.B.Stop" becomes "Stop"; a call without a dot is returned
// whole.
std::string ShortCall(const std::string& call) {
    const size_t dot = call.rfind('.');
    return dot == std::string::npos ? call : call.substr(dot + 1);
}

// Compares the short name alone, so an operation matches whatever stands before its last dot. An
// empty list matches nothing.
bool Calls(const engine::CallbackListBase& list, const std::string& operation) {
    return std::any_of(list.entries().begin(), list.entries().end(),
                       [&](const engine::CallbackEntry& e) { return ShortCall(e.call) == operation; });
}

std::string CallNames(const engine::CallbackListBase& list) {
    std::string names;
    for (const engine::CallbackEntry& e : list.entries()) {
        names += (names.empty() ? "" : ", ") + ShortCall(e.call);
    }
    return names;
}

// Draws the picture of the level rooted at `root`.
MapPicture Draw(SceneObject& root, const engine::NavMeshData* nav, const std::string& title,
                engine::Font& font) {
    const std::vector<SceneObject*> objects = Everything(root);
    const std::vector<Triangle> surfaces = Surfaces(objects);
    // With no navigation data this is an empty list. The decltype only names the type; its operand
    // is not evaluated, so the null `nav` is not dereferenced there.
    const auto navPolygons =
        nav ? NavPolygons(*nav, root.transform().position()) : decltype(NavPolygons(*nav, {})){};

    // The picture shows where play happens: the path, the packs with their circles, the fail zones,
    // mirrors and boxes, a few units around them; the rest of the ground is cut off.
    Bounds bounds;
    for (SceneObject* o : objects) {
        const Vector3 p = o->transform().position();
        if (auto* pack = o->GetComponent<EnemyPackController>()) {
            // Two opposite corners of the square around the circle are enough, since Add widens
            // each side separately.
            bounds.Add(p - Vector3{pack->radius, 0, pack->radius});
            bounds.Add(p + Vector3{pack->radius, 0, pack->radius});
        }
        if (auto* box = o->GetComponent<engine::BoxCollider>();
            box && (o->GetComponent<DeadController>() || o->CompareTag("Mirror") || o->CompareTag("Box"))) {
            for (const Vector3& c : Footprint(*box)) {
                bounds.Add(c);
            }
        }
        if (auto* follower = o->GetComponent<engine::PathFollower>(); follower && follower->path) {
            // Half-unit steps may stop just short of the path's end, by less than 0.5 along the
            // path. The margin of 3 units added below covers that.
            for (float d = 0; d <= follower->path->length(); d += 0.5f) {
                bounds.Add(follower->path->PositionAt(d));
            }
        }
    }
    if (!bounds.empty()) {
        bounds.Add({bounds.minX - kInterestMargin, 0, bounds.minZ - kInterestMargin});
        bounds.Add({bounds.maxX + kInterestMargin, 0, bounds.maxZ + kInterestMargin});
    } else {
        // A level with no path, pack, fail zone, mirror or box to go by still gets a picture: the
        // 10 by 10 units around the world's origin.
        bounds.Add({-5, 0, -5});
        bounds.Add({5, 0, 5});
    }
    const float extentX = std::max(1.0f, bounds.maxX - bounds.minX);
    const float extentZ = std::max(1.0f, bounds.maxZ - bounds.minZ);
    // Pixels per world unit. An area 12 wide and 100 deep gives 1100 / 100 = 11, and a picture
    // 1100 + 80 + 120 = 1300 high. The limits matter at the extremes: the 10 by 10 fallback would
    // get 110 and is held at 60, and an area more than 550 units long stays at 2 and grows past
    // kLongSide.
    const float scale = std::clamp(kLongSide / std::max(extentX, extentZ), 2.0f, 60.0f);
    // At least 600 wide, so that narrow levels leave room for the title and legend. In the example
    // above the level needs only 132 + 80 = 212 pixels, so the origin below moves to (600 - 132) /
    // 2 = 234 to centre it.
    const int width = std::max(600, static_cast<int>(std::ceil(extentX * scale + 2 * kMargin)));
    const int height = static_cast<int>(std::ceil(extentZ * scale + 2 * kMargin + kLegendHeight));
    Frame frame;
    frame.minX = bounds.minX;
    frame.maxZ = bounds.maxZ;
    frame.scale = scale;
    frame.origin = {(width - extentX * scale) / 2, kMargin};
    MapPicture picture(width, height, kBackground);
    // The level fills everything above the legend; whatever lies beyond the bounds is cut off there.
    picture.SetClip(0, 0, width, static_cast<int>(height - kLegendHeight));

    // Ground and props, lit from above and a little from the side.
    const Vector3 light = Vector3{0.3f, 1.0f, 0.2f}.Normalized();
    for (const Triangle& t : surfaces) {
        Vector3 n = Vector3::Cross(t.b - t.a, t.c - t.a).Normalized();
        // Turns downward normals up, so a floor is lit the same whichever way its triangles are
        // wound. A level floor gets about 0.45 + 0.55 * 0.94 = 0.97 of its colour, and a face
        // turned away from the light keeps 0.45.
        if (n.y < 0) {
            n = n * -1.0f;
        }
        const float shade = 0.45f + 0.55f * std::max(0.0f, Vector3::Dot(n, light));
        picture.Surface(frame(t.a), frame(t.b), frame(t.c), t.a.y, t.b.y, t.c.y,
                        {t.color.r * shade, t.color.g * shade, t.color.b * shade, 1.0f});
    }
    for (const auto& polygon : navPolygons) {
        const auto outline = ToPicture(frame, polygon);
        picture.Polygon(outline, kNavFill);
        picture.Outline(outline, 1.0f, kNavEdge);
    }

    for (SceneObject* o : objects) {
        auto* box = o->GetComponent<engine::BoxCollider>();
        if (o->GetComponent<DeadController>() && box) {
            const auto outline = ToPicture(frame, Footprint(*box));
            picture.Polygon(outline, kFailZone);
            picture.Outline(outline, 2.0f, kFailEdge);
        }
        if ((o->CompareTag("Mirror") || o->CompareTag("Box")) && box) {
            picture.Outline(ToPicture(frame, Footprint(*box)), 3.0f,
                            o->CompareTag("Mirror") ? kMirror : kBox);
        }
    }

    // The path, its stops and its other triggers, and the finish.
    int stopNumber = 0;
    // The stop count is declared outside this loop, so numbering runs on from one follower to the
    // next. Stops are numbered in the order the triggers are listed.
    for (SceneObject* o : objects) {
        auto* follower = o->GetComponent<engine::PathFollower>();
        const engine::PathSpline* spline = follower && follower->path ? follower->path.get() : nullptr;
        if (!spline) {
            continue;
        }
        const float length = spline->length();
        Vector2 last = frame(spline->PositionAt(0));
        // Runs one step past the end and clamps, so the line reaches the end exactly. For a length
        // of 1.1 the points are 0.25, 0.5, 0.75, 1.0 and then 1.25 cut to 1.1.
        for (float d = 0.25f; d < length + 0.25f; d += 0.25f) {
            const Vector2 next = frame(spline->PositionAt(std::min(d, length)));
            picture.Line(last, next, 3.0f, kPath);
            last = next;
        }
        picture.Disc(frame(spline->PositionAt(0)), 5.0f, kPath);
        bool finishSeen = false;
        for (const engine::PathTrigger& trigger : follower->triggers) {
            const Vector2 at = frame(spline->PositionAt(trigger.distance));
            // Tested before "Stop", so a trigger that calls both is shown as the finish and takes
            // no stop number.
            if (Calls(trigger.onPass, "OnFinishLine")) {
                finishSeen = true;
                picture.Ring(at, 9.0f, 4.0f, kFinish);
                picture.Label(at, 11.0f, "finish", font, 15, kFinish);
            } else if (Calls(trigger.onPass, "Stop")) {
                ++stopNumber;
                picture.Disc(at, 8.0f, kStop);
                picture.Label(at, 8.0f, "stop " + std::to_string(stopNumber), font, 15, kStop);
            } else {
                picture.Disc(at, 4.0f, kTrigger);
                picture.Label(at, 4.0f, CallNames(trigger.onPass), font, 12, kTrigger);
            }
        }
        // The finish may hang on the path's end instead of on a trigger. It is drawn here only if
        // no trigger of this follower showed it, so the label does not appear twice.
        if (!finishSeen && Calls(follower->onEnd, "OnFinishLine")) {
            const Vector2 at = frame(spline->PositionAt(length));
            picture.Ring(at, 9.0f, 4.0f, kFinish);
            picture.Label(at, 11.0f, "finish", font, 15, kFinish);
        }
    }

    // Packs with their detection circles and members, and the player.
    for (SceneObject* o : objects) {
        if (auto* pack = o->GetComponent<EnemyPackController>()) {
            const Vector2 at = frame(o->transform().position());
            // The radius is in world units and is scaled to pixels. The label goes up and to the
            // right, 0.7 of the radius each way, which lies almost on the circle: a radius of 55
            // pixels gives an offset of (38.5, -38.5), 54.4 from the centre.
            picture.Ring(at, pack->radius * scale, 2.0f, kPack);
            picture.Label(at + Vector2{pack->radius * scale * 0.7f, -pack->radius * scale * 0.7f}, 2.0f,
                          o->name(), font, 13, kPack);
        }
        if (o->GetComponent<EnemyController>()) {
            const engine::Transform& t = o->transform();
            const Vector2 at = frame(t.position());
            picture.Disc(at, 5.0f, kEnemy);
            picture.Line(at, frame(t.position() + t.forward() * 0.8f), 2.0f, kEnemy);
        }
        // Both the tag and the name must match, so other objects that carry the tag get no marker.
        if (o->CompareTag("Player") && o->name() == "Player") {
            const engine::Transform& t = o->transform();
            const Vector3 f = t.forward();
            // The forward direction turned a quarter to the right on the ground: facing (0, 0, 1)
            // gives (1, 0, 0). The marker is a triangle with its tip 0.8 units ahead and two
            // corners 0.5 behind, pointing the way the player faces.
            const Vector3 r{f.z, 0, -f.x};
            const Vector3 p = t.position();
            picture.Polygon(
                {frame(p + f * 0.8f), frame(p - f * 0.5f + r * 0.5f), frame(p - f * 0.5f - r * 0.5f)},
                kPlayer);
        }
    }

    // Title and legend.
    picture.ClearClip();
    picture.Text({kMargin * 0.5f, 26}, title, font, 20, kText);
    float x = kMargin * 0.5f;
    float y = height - kLegendHeight + 40;
    for (const MapKey& key : MapLegend()) {
        const float w = 30 + MapPicture::TextWidth(key.name, font, 14);
        // Wraps to a new row when the key would come within 10 pixels of the right edge. Rows sit
        // at 40, 66 and 92 pixels into the 120 pixel strip, so keys that need more rows also need
        // a larger kLegendHeight.
        if (x + w > width - 10) {
            x = kMargin * 0.5f;
            y += 26;
        }
        picture.Disc({x + 6, y - 5}, 6.0f, key.color);
        x += 18 + picture.Text({x + 16, y}, key.name, font, 14, kText) + 14;
    }
    return picture;
}

}  // namespace

// Uses the same colour constants as Draw, so a changed colour stays right in both. Areas are
// listed by their edge colour, as the fill is too faint for a small disc.
std::vector<MapKey> MapLegend() {
    return {{"navigation mesh", kNavEdge},
            {"path, stops, triggers", kPath},
            {"finish", kFinish},
            {"pack and detection", kPack},
            {"enemy", kEnemy},
            {"player start", kPlayer},
            {"fail zone", kFailEdge},
            {"mirror", kMirror},
            {"box", kBox}};
}

int RunLevelMap(const std::string& contentDir, const std::string& level, const std::string& pngPath) {
    // Prints the line and returns 1, so it serves both as an early return and as the value for
    // `status`.
    auto fail = [](const std::string& line) {
        std::fprintf(stderr, "bulwark: %s\n", line.c_str());
        return 1;
    };
    std::vector<PlaytestLevel> levels;
    try {
        levels = ReadPlaytestLevels(contentDir);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const PlaytestLevel* chosen = FindPlaytestLevel(levels, level);
    if (!chosen) {
        return fail("map: no level '" + level + "' in the game scene; its levels are " +
                    ListPlaytestLevels(levels));
    }

    // A world of its own, in a folder of its own, where nothing runs: the level is placed and read.
    std::string folder = (fs::temp_directory_path() / "bulwark-map-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so `folder` holds the folder's path only
    // after this call. Earlier failures can simply return, but later ones must go through `status`
    // so that the folder is removed.
    if (!mkdtemp(folder.data())) {
        return fail("map: cannot make a temporary folder");
    }
    int status = 0;
    try {
        // The private data folder means the lock taken by MakeGameWorld cannot clash with a game
        // that is running, and the player's progress is not touched. The empty events file keeps
        // events from being written.
        auto world = MakeGameWorld({.contentRoot = contentDir, .dataDir = folder, .eventsFile = ""});
        auto& assets = world->GetSystem<engine::content::AssetStore>();
        if (chosen->asset.empty()) {
            throw std::runtime_error("map: level " + std::to_string(chosen->shown) +
                                     " names no level content");
        }
        const std::string& assetPath = chosen->asset;
        auto& content = assets.Load<LevelContent>(assetPath);
        if (!content.prefab) {
            throw std::runtime_error("map: " + assetPath + " has no prefab");
        }
        SceneObject& root = engine::Instantiate(*content.prefab);
        engine::Font font(contentDir + "/fonts/DejaVuSans.ttf");
        const std::string title = "level " + std::to_string(chosen->shown) + ": " + chosen->name +
                                  (chosen->repeatable ? " (repeatable)" : "");
        MapPicture picture = Draw(root, content.levelNavMesh.get(), title, font);
        std::string error;
        if (!picture.WritePng(pngPath, &error)) {
            throw std::runtime_error("map: " + error);
        }
        std::printf("wrote %s (%dx%d): %s\n", pngPath.c_str(), picture.width(), picture.height(),
                    title.c_str());
    } catch (const engine::content::ContentError& e) {
        status = fail(e.what());
    } catch (const std::exception& e) {
        status = fail(e.what());
    }
    // The world was local to the try block, so it is already destroyed when its folder is deleted.
    // With the error_code, a failed removal does not throw and leaves the exit status as it was.
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
}

}  // namespace app
