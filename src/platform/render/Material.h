#pragma once
// Materials: the look of a surface (base colour, optional texture, shading
// kind), shared by every renderer that names them, and per-renderer property
// overrides (MaterialPropertyBlock) that leave the shared material untouched.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Asset.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace engine {

class Texture2D;

/// How a surface is lit.
enum class ShadingKind {
    Lit = 0,          ///< diffuse and a soft highlight from the directional light, with shadows and fog
    Unlit = 1,        ///< the colour as it is (fog still applies)
    Transparent = 2,  ///< lit, alpha-blended, drawn after the opaque surfaces, casts no shadow
    Additive = 3,     ///< unlit light added to what is behind (glows), drawn last, casts no shadow
};

/// Property names the drawing layer understands. Other names are stored and can be read back.
namespace MaterialProperty {
inline constexpr std::string_view kColor = "_Color";                  ///< base colour (Color)
inline constexpr std::string_view kEmissionColor = "_EmissionColor";  ///< added light (Color), default black
inline constexpr std::string_view kSmoothness = "_Smoothness";        ///< highlight sharpness (float, 0..1)
}  // namespace MaterialProperty

/// A value a material or an override can hold.
using MaterialValue = std::variant<Color, float, Vector4>;

/// Named colours, floats and vectors: a material's extra properties or one renderer's overrides.
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view name, Color value) { values_[std::string(name)] = value; }
    void SetFloat(std::string_view name, float value) { values_[std::string(name)] = value; }
    void SetVector(std::string_view name, Vector4 value) { values_[std::string(name)] = value; }
    /// The stored value, or `fallback` when the name is missing or holds another kind.
    Color GetColor(std::string_view name, Color fallback = Color::Clear()) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    Vector4 GetVector(std::string_view name, Vector4 fallback = {}) const;
    bool HasProperty(std::string_view name) const { return values_.count(std::string(name)) != 0; }
    template <class T>
    bool Has(std::string_view name) const {
        auto it = values_.find(std::string(name));
        return it != values_.end() && std::holds_alternative<T>(it->second);
    }
    /// Removes the value stored under `name`; nothing when there is none.
    void Remove(std::string_view name) {
        if (auto it = values_.find(name); it != values_.end()) {
            values_.erase(it);
        }
    }
    void Clear() { values_.clear(); }
    bool isEmpty() const { return values_.empty(); }
    const std::map<std::string, MaterialValue, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, MaterialValue, std::less<>> values_;
};

/// A shared surface description (asset "materials/*.asset.json"). A material made in code registers
/// itself, so Ref<Material> works on it at once.
class Material : public Asset {
public:
    Material();
    ~Material() override = default;

    /// Base colour, multiplied with the texture. Default white.
    Color color = Color::White();
    /// PNG file of the base texture, relative to the current world's content root; empty for none.
    std::string texturePath;
    ShadingKind shading = ShadingKind::Lit;
    /// Texture repeats over the mesh's 0..1 coordinates (x, y), then offset (z, w).
    Vector4 textureScaleOffset{1, 1, 0, 0};
    /// Sharpness of the highlight, 0 (matte) to 1 (polished); "_Smoothness".
    float smoothness = 0.3f;
    /// Light the surface gives off by itself, added after lighting; "_EmissionColor". Default black.
    Color emissionColor = Color::Black();
    /// The colour the silhouette turns to, where the surface faces away from the camera, so that a figure
    /// stands out from whatever is behind it. Lit surfaces only.
    Color rimColor = Color::White();
    /// How far the silhouette turns to `rimColor`, 0 (not at all, the default) to 1 (all the way at the
    /// very edge).
    float rimStrength = 0.0f;

    /// "_Color" and "_EmissionColor" read and write `color` and `emissionColor`; other names live in the
    /// extra properties.
    void SetColor(std::string_view name, Color value);
    Color GetColor(std::string_view name) const;
    /// "_Smoothness" reads and writes `smoothness`; other names live in the extra properties.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetVector(std::string_view name, Vector4 value) { extra_.SetVector(name, value); }
    Vector4 GetVector(std::string_view name) const { return extra_.GetVector(name); }
    bool HasProperty(std::string_view name) const;

    /// The texture decoded from `texturePath` (or set in code), loaded on first use; nullptr for none or
    /// when the file cannot be read (one warning names the file).
    Texture2D* texture() const;
    /// Uses a texture made in code instead of `texturePath`.
    void SetTexture(Ref<Texture2D> texture) { texture_ = texture; }

    /// A new material with the same values (the instance a renderer makes for itself).
    std::unique_ptr<Material> Clone() const;

private:
    MaterialPropertyBlock extra_;
    mutable Ref<Texture2D> texture_;
    mutable std::string loadedPath_;  // texturePath that texture_ was loaded from
};

}  // namespace engine
