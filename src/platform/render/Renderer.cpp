/*
 * Keeps a renderer's materials and per-slot override blocks in two separate lists that grow only
 * when a slot is first written. ResolveLook reads both without changing either, while InstanceFor
 * swaps a slot's shared material for a copy held in instances_. After that swap sharedMaterials
 * itself names the copy, so later lookups and ResolveLook see it with no extra step.
 */
#include "platform/render/Renderer.h"

#include "platform/core/SceneObject.h"

namespace engine {

Renderer::~Renderer() = default;

Material* Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get();
}

void Renderer::SetSharedMaterial(Ref<Material> material, int slot) {
    if (slot < 0) {
        return;
    }
    if (sharedMaterials.size() <= static_cast<size_t>(slot)) {
        sharedMaterials.resize(slot + 1);
    }
    sharedMaterials[slot] = material;
}

// Ownership is told by address: a slot is already private when its material is one of instances_.
// Two slots naming the same shared material therefore get a copy each. References handed out stay
// valid as instances_ grows, because the vector moves pointers and not materials.
Material& Renderer::InstanceFor(int slot) {
    if (sharedMaterials.size() <= static_cast<size_t>(slot)) {
        sharedMaterials.resize(slot + 1);
    }
    Material* current = sharedMaterials[slot].get();
    for (auto& own : instances_) {
        if (own.get() == current) {
            return *own;  // already this renderer's own
        }
    }
    std::unique_ptr<Material> copy = current ? current->Clone() : std::make_unique<Material>();
    Material& ref = *copy;
    instances_.push_back(std::move(copy));
    sharedMaterials[slot] = Ref<Material>(ref);
    return ref;
}

Material& Renderer::material() {
    return InstanceFor(0);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    // With an empty list slotCount() is 1, and the first InstanceFor(0) grows the list to one
    // entry, so the loop still ends after one pass.
    for (int slot = 0; slot < slotCount(); ++slot) {
        out.push_back(&InstanceFor(slot));
    }
    return out;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block, int slot) const {
    block.Clear();
    if (slot >= 0 && static_cast<size_t>(slot) < blocks_.size()) {
        block = blocks_[slot];
    }
}

MaterialPropertyBlock* Renderer::BlockFor(int slot) {
    if (slot < 0) {
        return nullptr;
    }
    if (blocks_.size() <= static_cast<size_t>(slot)) {
        blocks_.resize(slot + 1);
    }
    // Points into blocks_, so use it at once: a later call that grows the vector can move the
    // blocks.
    return &blocks_[slot];
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int slot) {
    if (MaterialPropertyBlock* held = BlockFor(slot)) {
        *held = block;
    }
}

void Renderer::SetPropertyColor(std::string_view name, Color value, int slot) {
    if (MaterialPropertyBlock* held = BlockFor(slot)) {
        held->SetColor(name, value);
    }
}

void Renderer::RemoveProperty(std::string_view name, int slot) {
    if (slot >= 0 && static_cast<size_t>(slot) < blocks_.size()) {
        blocks_[slot].Remove(name);
    }
}

bool Renderer::HasPropertyBlock(int slot) const {
    // Writing slot 2 first also makes empty blocks for 0 and 1; the isEmpty test keeps those from
    // counting.
    return slot >= 0 && static_cast<size_t>(slot) < blocks_.size() && !blocks_[slot].isEmpty();
}

SurfaceLook Renderer::ResolveLook(int slot) const {
    SurfaceLook look;
    const Material* m = nullptr;
    if (!sharedMaterials.empty()) {
        // With two materials, slot 5 falls back to slot 0, and so does a negative slot, which
        // becomes a huge size_t. A slot inside the list that holds no material does not fall back:
        // it keeps the SurfaceLook defaults.
        size_t s = static_cast<size_t>(slot) < sharedMaterials.size() ? static_cast<size_t>(slot) : 0;
        m = sharedMaterials[s].get();
    }
    if (m) {
        look.material = m;
        look.color = m->color;
        look.emission = m->emissionColor;
        look.smoothness = m->smoothness;
        look.rimColor = m->rimColor;
        look.rimStrength = m->rimStrength;
        look.shading = m->shading;
    }
    if (slot >= 0 && static_cast<size_t>(slot) < blocks_.size()) {
        const MaterialPropertyBlock& b = blocks_[slot];
        look.color = b.GetColor(MaterialProperty::kColor, look.color);
        look.emission = b.GetColor(MaterialProperty::kEmissionColor, look.emission);
        look.smoothness = b.GetFloat(MaterialProperty::kSmoothness, look.smoothness);
    }
    return look;
}

// The returned reference points into parts, so another AddPart may invalidate it.
SkinnedPart& SkinnedMeshRenderer::AddPart(SceneObject* bone, MeshKind mesh, Vector3 position, Vector3 scale,
                                          Quaternion rotation, int slot) {
    SkinnedPart part;
    part.bone = bone ? Ref<SceneObject>(bone) : Ref<SceneObject>();
    part.mesh = mesh;
    part.position = position;
    part.rotation = rotation;
    part.scale = scale;
    part.slot = slot;
    parts.push_back(part);
    return parts.back();
}

}  // namespace engine
