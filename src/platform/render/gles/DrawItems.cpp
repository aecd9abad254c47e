#include "platform/render/gles/DrawItems.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/GpuResources.h"

namespace engine {

namespace {

float MaxScale(const Matrix4x4& m) {
    float sx = Vector3{m.At(0, 0), m.At(1, 0), m.At(2, 0)}.Length();
    float sy = Vector3{m.At(0, 1), m.At(1, 1), m.At(2, 1)}.Length();
    float sz = Vector3{m.At(0, 2), m.At(1, 2), m.At(2, 2)}.Length();
    return std::max(sx, std::max(sy, sz));
}

}  // namespace

void GatherDrawItems(World& world, const FrameView& view, const GpuResources& gpu,
                     std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent) {
    opaque.clear();
    transparent.clear();
    auto add = [&](MeshKind mesh, const Matrix4x4& model, const Renderer& r, int slot) {
        DrawItem item;
        item.mesh = mesh;
        item.model = model;
        item.centre = {model.At(0, 3), model.At(1, 3), model.At(2, 3)};
        item.radius = gpu.meshes[static_cast<int>(mesh)].boundsRadius * MaxScale(model);
        item.look = r.ResolveLook(slot);
        item.castShadows = r.castShadows && item.look.shading != ShadingKind::Transparent;
        item.receiveShadows = r.receiveShadows;
        item.depth = Vector3::Dot(item.centre - view.cameraPosition, view.cameraForward);
        (item.look.shading == ShadingKind::Transparent ? transparent : opaque).push_back(item);
    };
    for (Renderer* r : world.FindAll<Renderer>()) {
        if (!r->enabled()) {
            continue;
        }
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            add(mr->mesh, mr->transform().localToWorldMatrix(), *mr, 0);
        } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            Matrix4x4 own = sk->transform().localToWorldMatrix();
            for (const SkinnedPart& part : sk->parts) {
                SceneObject* bone = part.bone.get();
                if (part.bone.id().generation != 0 && !bone) {
                    continue;  // the bone was destroyed: its piece goes with it
                }
                if (bone && !bone->activeInHierarchy()) {
                    continue;
                }
                Matrix4x4 base = bone ? bone->transform().localToWorldMatrix() : own;
                add(part.mesh, base * Matrix4x4::TRS(part.position, part.rotation, part.scale), *sk,
                    part.slot);
            }
        }
    }
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.depth < b.depth;
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

}  // namespace engine
