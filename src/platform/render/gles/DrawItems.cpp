/*
 * Turns the world's renderers into instanced draw batches in two stages. GatherDrawItems makes one
 * DrawItem for each mesh piece, without culling, and BuildFrameMeshes then culls, sorts and
 * batches those items for the shadow map and for the opaque, transparent and additive passes. All
 * four batch lists index into the single instances array, so instances must be appended in the
 * same order as their batches. Sorting decides how well items batch, since only neighbours are
 * merged.
 */
#include "platform/render/gles/DrawItems.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/DrawnPoseTable.h"
#include "platform/render/Material.h"
#include "platform/render/Meshes.h"

namespace engine {

namespace {

// The first three columns are the object's axes after scaling, so their lengths are its scale on
// each axis. The largest one keeps the bounding sphere around the whole mesh: a scale of 1, 3, 2
// gives 3.
float MaxScale(const Matrix4x4& m) {
    float sx = Vector3{m.At(0, 0), m.At(1, 0), m.At(2, 0)}.Length();
    float sy = Vector3{m.At(0, 1), m.At(1, 1), m.At(2, 1)}.Length();
    float sz = Vector3{m.At(0, 2), m.At(1, 2), m.At(2, 2)}.Length();
    return std::max(sx, std::max(sy, sz));
}

// Packs scalars into spare fourth components: smoothness travels in emission[3] and rim strength
// in rim[3], both clamped to 0..1. Whatever reads InstanceData must use the same layout.
InstanceData MakeInstance(const DrawItem& item) {
    InstanceData d{};
    std::copy(item.model.m.begin(), item.model.m.end(), d.model);
    const SurfaceLook& look = item.look;
    const Color& c = look.color;
    d.color[0] = c.r;
    d.color[1] = c.g;
    d.color[2] = c.b;
    d.color[3] = c.a;
    d.emission[0] = look.emission.r;
    d.emission[1] = look.emission.g;
    d.emission[2] = look.emission.b;
    d.emission[3] = Mathf::Clamp01(look.smoothness);
    Vector4 st = look.material ? look.material->textureScaleOffset : Vector4{1, 1, 0, 0};
    d.texST[0] = st.x;
    d.texST[1] = st.y;
    d.texST[2] = st.z;
    d.texST[3] = st.w;
    d.rim[0] = look.rimColor.r;
    d.rim[1] = look.rimColor.g;
    d.rim[2] = look.rimColor.b;
    d.rim[3] = Mathf::Clamp01(look.rimStrength);
    return d;
}

// Detail follows the item's size in shadow texels, with no division by depth as in the view. A
// radius of 0.5 at 64 texels a unit asks for the level for 32.
int ShadowDetail(const DrawItem& item, const ShadowCasting& shadow) {
    return MeshHasDetailLevels(item.mesh) ? MeshDetailFor(item.radius * shadow.texelsPerUnit) : 0;
}

// Appends `items` in their order as instances, starting a new batch whenever the mesh, texture or surface
// kind changes. Shadow batches ignore the texture and surface kind: they only draw depth.
void AppendBatches(const std::vector<const DrawItem*>& items, const ShadowCasting* depthOnly,
                   FrameMeshes& out, std::vector<MeshBatch>& batches) {
    for (const DrawItem* item : items) {
        const SurfaceKind surface = depthOnly ? SurfaceKind{} : SurfaceKindOf(*item);
        const Texture2D* texture = depthOnly ? nullptr : item->texture;
        const int detail = depthOnly ? ShadowDetail(*item, *depthOnly) : item->detail;
        const MeshBatch* last = batches.empty() ? nullptr : &batches.back();
        // Only the latest batch can grow, so the keys A A B A make three batches of 2, 1 and 1.
        // The last test makes sure the batch still ends where the next instance goes, as a batch
        // is one unbroken range.
        if (!last || last->mesh != item->mesh || last->detail != detail || last->texture != texture ||
            !(last->surface == surface) || last->first + last->count != out.instances.size()) {
            batches.push_back(
                {item->mesh, detail, texture, surface, static_cast<uint32_t>(out.instances.size()), 0});
        }
        out.instances.push_back(MakeInstance(*item));
        ++batches.back().count;
    }
}

// Each flag has its own bit, so different combinations give different numbers and equal ones sort
// together.
int SurfaceOrder(const SurfaceKind& k) {
    return (k.unlit ? 1 : 0) | (k.additive ? 2 : 0) | (k.receivesShadows ? 4 : 0);
}

// Compares the same keys that AppendBatches splits on, so equal items end up side by side; depth
// only breaks ties within a group. Add any new batch key here as well, or batches will fragment.
bool GroupBefore(const DrawItem* a, const DrawItem* b) {
    if (a->mesh != b->mesh) {
        return a->mesh < b->mesh;
    }
    if (a->detail != b->detail) {
        return a->detail < b->detail;
    }
    if (a->texture != b->texture) {
        // std::less gives a total order even for pointers to unrelated objects, which a plain <
        // does not promise. The order itself has no meaning; it only groups.
        return std::less<const Texture2D*>()(a->texture, b->texture);
    }
    int sa = SurfaceOrder(SurfaceKindOf(*a));
    int sb = SurfaceOrder(SurfaceKindOf(*b));
    if (sa != sb) {
        return sa < sb;
    }
    return a->depth < b->depth;  // near to far: nearer pieces hide the work of farther ones
}

// Shadow casters by mesh and detail level in the map, which differs from the view's.
struct ShadowGroupBefore {
    const ShadowCasting& shadow;
    bool operator()(const DrawItem* a, const DrawItem* b) const {
        if (a->mesh != b->mesh) {
            return a->mesh < b->mesh;
        }
        // Texture, surface and depth are left out because depth-only batches do not split on them.
        return ShadowDetail(*a, shadow) < ShadowDetail(*b, shadow);
    }
};

bool FarBefore(const DrawItem* a, const DrawItem* b) {
    return a->depth > b->depth;
}

}  // namespace

// Additive implies unlit, and unlit rules out receiving shadows. Transparent surfaces count as lit
// here, so they can still receive them.
SurfaceKind SurfaceKindOf(const DrawItem& item) {
    SurfaceKind k;
    k.additive = item.look.shading == ShadingKind::Additive;
    k.unlit = k.additive || item.look.shading == ShadingKind::Unlit;
    k.receivesShadows = item.receiveShadows && !k.unlit;
    return k;
}

int FrameMeshes::instanceCount(const std::vector<MeshBatch>& batches) const {
    int n = 0;
    for (const MeshBatch& b : batches) {
        n += static_cast<int>(b.count);
    }
    return n;
}

void GatherDrawItems(World& world, const FrameView& view, const DrawnPoseTable& poses,
                     std::vector<DrawItem>& items) {
    items.clear();
    auto add = [&](MeshKind mesh, const Matrix4x4& model, const Renderer& r, int slot) {
        DrawItem item;
        item.mesh = mesh;
        item.model = model;
        item.centre = {model.At(0, 3), model.At(1, 3), model.At(2, 3)};
        item.radius = MeshBoundsRadius(mesh) * MaxScale(model);
        item.look = r.ResolveLook(slot);
        item.texture = item.look.material ? item.look.material->texture() : nullptr;
        // Blended surfaces cast no shadow, whatever the renderer's castShadows says.
        const bool blended =
            item.look.shading == ShadingKind::Transparent || item.look.shading == ShadingKind::Additive;
        item.castShadows = r.castShadows && !blended;
        item.receiveShadows = r.receiveShadows && item.look.shading != ShadingKind::Additive;
        // Distance along the view direction, not straight-line distance; it is negative behind the
        // camera.
        item.depth = Vector3::Dot(item.centre - view.cameraPosition, view.cameraForward);
        if (MeshHasDetailLevels(mesh)) {
            // The lower bound avoids dividing by zero or by a negative depth. With radius 0.5, 800
            // pixels per unit and depth 10 the size passed on is 40; at or behind the camera it
            // becomes very large.
            item.detail = MeshDetailFor(item.radius * view.pixelsPerUnit / std::max(item.depth, 0.01f));
        }
        items.push_back(item);
    };
    for (Renderer* r : world.FindAll<Renderer>()) {
        if (!r->enabled()) {
            continue;
        }
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            add(mr->mesh, poses.WorldMatrix(mr->transform()), *mr, 0);
        } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            // Computed once, for all the parts that have no bone.
            Matrix4x4 own = poses.WorldMatrix(sk->transform());
            for (const SkinnedPart& part : sk->parts) {
                SceneObject* bone = part.bone.get();
                // A reference that was never set has generation 0 and falls through to the
                // renderer's own matrix. Testing the pointer alone would draw the pieces of
                // destroyed bones there too.
                if (part.bone.id().generation != 0 && !bone) {
                    continue;  // the bone was destroyed: its piece goes with it
                }
                if (bone && !bone->activeInHierarchy()) {
                    continue;
                }
                Matrix4x4 base = bone ? poses.WorldMatrix(bone->transform()) : own;
                // The offset is applied first, in the bone's frame, so the bone's own rotation and
                // scale act on it.
                add(part.mesh, base * Matrix4x4::TRS(part.position, part.rotation, part.scale), *sk,
                    part.slot);
            }
        }
    }
}

// scratch is passed in so its storage can be reused between calls. It holds pointers into items,
// which must not be resized while this runs; those pointers are left behind afterwards and should
// not be relied on.
void BuildFrameMeshes(const std::vector<DrawItem>& items, const FrameView& view, const ShadowCasting* shadow,
                      FrameMeshes& out, std::vector<const DrawItem*>& scratch) {
    out.instances.clear();
    out.shadow.clear();
    out.opaque.clear();
    out.transparent.clear();
    out.additive.clear();

    if (shadow) {
        scratch.clear();
        for (const DrawItem& item : items) {
            // Tested against the shadow frustum and not the view's, since something off screen can
            // still throw a shadow into view.
            if (item.castShadows && SphereVisible(shadow->frustum, item.centre, item.radius)) {
                scratch.push_back(&item);
            }
        }
        std::sort(scratch.begin(), scratch.end(), ShadowGroupBefore{*shadow});
        AppendBatches(scratch, shadow, out, out.shadow);
    }

    for (ShadingKind pass : {ShadingKind::Lit, ShadingKind::Transparent, ShadingKind::Additive}) {
        scratch.clear();
        for (const DrawItem& item : items) {
            // Unlit items join the Lit pass, as no pass of their own exists and they would
            // otherwise not be drawn. SurfaceKind still keeps them in separate batches.
            ShadingKind kind = item.look.shading == ShadingKind::Unlit ? ShadingKind::Lit : item.look.shading;
            if (kind == pass && SphereVisible(view.frustum, item.centre, item.radius)) {
                scratch.push_back(&item);
            }
        }
        if (pass == ShadingKind::Lit) {
            std::sort(scratch.begin(), scratch.end(), GroupBefore);
            AppendBatches(scratch, nullptr, out, out.opaque);
        } else {
            // Blended pieces must go far to near; neighbours that share a mesh and texture still batch.
            std::stable_sort(scratch.begin(), scratch.end(), FarBefore);
            // Items arrive sorted by depth, so 3, 9, 5 are drawn as 9, 5, 3. Grouping them by mesh
            // instead would batch better but blend in the wrong order.
            AppendBatches(scratch, nullptr, out,
                          pass == ShadingKind::Transparent ? out.transparent : out.additive);
        }
    }
}

}  // namespace engine
