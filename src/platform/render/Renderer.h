#pragma once
// Renderers put meshes on screen with materials. A renderer names shared
// materials per slot; asking for material()/materials() gives it instances of
// its own (so a colour change touches only this renderer); property blocks
// override single values per slot without any new material.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"

namespace engine {

/// The built-in meshes, all centred on the origin of their object.
enum class MeshKind {
    Box = 0,       ///< a 1 x 1 x 1 cube
    Sphere = 1,    ///< diameter 1
    Capsule = 2,   ///< along y, height 2 (end to end), diameter 1
    Cylinder = 3,  ///< along y, height 2, diameter 1
    Plane = 4,     ///< 10 x 10 on x and z, facing +y (a ground tile)
    Quad = 5,      ///< 1 x 1 on x and y, facing -z (towards a camera that looks along +z)
};
inline constexpr int kMeshKindCount = 6;

/// What the drawing layer needs to shade one slot: the material merged with this renderer's overrides.
struct SurfaceLook {
    Color color = Color::White();
    Color emission = Color::Black();
    float smoothness = 0.3f;
    Color rimColor = Color::White();
    float rimStrength = 0.0f;  ///< 0 leaves the silhouette as lighting made it
    ShadingKind shading = ShadingKind::Lit;
    const Material* material = nullptr;  // the texture and its scale come from here; may be nullptr
};

class Renderer : public Behaviour {
public:
    ~Renderer() override;

    /// The materials shared with other renderers, one per slot. Slots beyond the list use slot 0's.
    std::vector<Ref<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    /// Slot 0's shared material, or nullptr.
    Material* sharedMaterial() const;
    void SetSharedMaterial(Ref<Material> material, int slot = 0);
    /// This renderer's own instance for slot 0, made from the shared material on first use (a white lit
    /// material when there is none). Changing it touches only this renderer.
    Material& material();
    /// Makes slot 0 use `material` (shared, not copied).
    void SetMaterial(Material& material) { SetSharedMaterial(Ref<Material>(material), 0); }
    /// This renderer's own instances, one per shared slot (at least one).
    std::vector<Material*> materials();

    /// Copies this renderer's overrides for `slot` into `block` (which is cleared first).
    void GetPropertyBlock(MaterialPropertyBlock& block, int slot = 0) const;
    /// Replaces this renderer's overrides for `slot`; an empty block removes them.
    void SetPropertyBlock(const MaterialPropertyBlock& block, int slot = 0);
    bool HasPropertyBlock(int slot = 0) const;
    /// Sets one colour among the overrides for `slot`, keeping the others, without copying the block
    /// (for effects that change a value every frame).
    void SetPropertyColor(std::string_view name, Color value, int slot = 0);
    /// Removes one value from the overrides for `slot`, keeping the others; nothing when it is not there.
    void RemoveProperty(std::string_view name, int slot = 0);

    /// The merged look of `slot`: the slot's material, then its overrides on top.
    SurfaceLook ResolveLook(int slot = 0) const;
    /// Number of material slots in use (at least 1).
    int slotCount() const { return sharedMaterials.empty() ? 1 : static_cast<int>(sharedMaterials.size()); }

protected:
    Renderer() = default;

private:
    Material& InstanceFor(int slot);
    /// The overrides held for `slot`, made (empty) when the renderer had none that far; nullptr for a
    /// negative slot.
    MaterialPropertyBlock* BlockFor(int slot);
    std::vector<std::unique_ptr<Material>> instances_;  // owned copies; slot order not implied
    std::vector<MaterialPropertyBlock> blocks_;         // by slot
};

/// Draws one built-in mesh with this object's transform.
class MeshRenderer : public Renderer {
public:
    MeshKind mesh = MeshKind::Box;
};

/// One rigid piece of a character: a mesh that follows a bone (a scene object) with an offset.
struct SkinnedPart {
    /// The bone the piece follows; none means the renderer's own object.
    Ref<SceneObject> bone;
    MeshKind mesh = MeshKind::Box;
    /// Offset from the bone, in the bone's frame.
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{1, 1, 1};
    /// Material slot of the renderer this piece is drawn with.
    int slot = 0;
};

/// A character made of pieces that follow its bones. Animation and ragdolls move the bones; each piece
/// is drawn where its bone is, so the whole figure bends and falls with them.
class SkinnedMeshRenderer : public Renderer {
public:
    std::vector<SkinnedPart> parts;
    /// The scene object that stands for the whole character when culling; none means this object.
    Ref<SceneObject> rootBone;

    /// Adds a piece on `bone` (nullptr = this object).
    SkinnedPart& AddPart(SceneObject* bone, MeshKind mesh, Vector3 position = {}, Vector3 scale = {1, 1, 1},
                         Quaternion rotation = {}, int slot = 0);
};

}  // namespace engine
