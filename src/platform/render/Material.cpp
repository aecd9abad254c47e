/*
 * Stores a material's values under names and loads its base texture on demand. Colour and float
 * calls for the built-in names go to plain fields, while other names fall through to a
 * MaterialPropertyBlock, whose typed getters share one lookup helper. The texture is cached beside
 * the path it came from, so a changed path takes effect at the next texture() call.
 */
#include "platform/render/Material.h"

#include "platform/content/AssetStore.h"
#include "platform/render/Texture.h"

namespace engine {

namespace {

// T is deduced from the fallback and must match the stored kind exactly: a float read through
// GetColor yields the fallback, with no conversion.
template <class T>
T GetOr(const std::map<std::string, MaterialValue, std::less<>>& values, std::string_view name, T fallback) {
    auto it = values.find(name);
    if (it == values.end()) {
        return fallback;
    }
    if (const T* v = std::get_if<T>(&it->second)) {
        return *v;
    }
    return fallback;
}
}  // namespace

Color MaterialPropertyBlock::GetColor(std::string_view name, Color fallback) const {
    return GetOr(values_, name, fallback);
}
float MaterialPropertyBlock::GetFloat(std::string_view name, float fallback) const {
    return GetOr(values_, name, fallback);
}
Vector4 MaterialPropertyBlock::GetVector(std::string_view name, Vector4 fallback) const {
    return GetOr(values_, name, fallback);
}

Material::Material() {
    ObjectTable::Register(*this);
}

void Material::SetColor(std::string_view name, Color value) {
    if (name == MaterialProperty::kColor) {
        color = value;
    } else if (name == MaterialProperty::kEmissionColor) {
        emissionColor = value;
    } else {
        extra_.SetColor(name, value);
    }
}

Color Material::GetColor(std::string_view name) const {
    if (name == MaterialProperty::kColor) {
        return color;
    }
    if (name == MaterialProperty::kEmissionColor) {
        return emissionColor;
    }
    return extra_.GetColor(name, Color::Clear());
}

void Material::SetFloat(std::string_view name, float value) {
    if (name == MaterialProperty::kSmoothness) {
        smoothness = value;
    } else {
        extra_.SetFloat(name, value);
    }
}

float Material::GetFloat(std::string_view name, float fallback) const {
    if (name == MaterialProperty::kSmoothness) {
        return smoothness;
    }
    return extra_.GetFloat(name, fallback);
}

bool Material::HasProperty(std::string_view name) const {
    // The built-in names count as present even on a new material with no extra properties.
    return name == MaterialProperty::kColor || name == MaterialProperty::kEmissionColor ||
           name == MaterialProperty::kSmoothness || extra_.HasProperty(name);
}

Texture2D* Material::texture() const {
    // Without a path, texture_ is returned as it stands, which is how a texture given to
    // SetTexture gets used.
    if (texturePath.empty()) {
        return texture_.get();
    }
    if (loadedPath_ != texturePath || !texture_) {
        loadedPath_ = texturePath;
        texture_ = Texture2D::Load(content::ContentFile(texturePath));
    }
    return texture_.get();
}

// Fields are copied one by one onto a newly registered material, so a field added to the class
// must be added here too.
std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    copy->SetName(name() + " (Instance)");
    copy->color = color;
    copy->texturePath = texturePath;
    copy->shading = shading;
    copy->textureScaleOffset = textureScaleOffset;
    copy->smoothness = smoothness;
    copy->emissionColor = emissionColor;
    copy->rimColor = rimColor;
    copy->rimStrength = rimStrength;
    copy->extra_ = extra_;
    // Copied together with loadedPath_, so the copy's first texture() call finds a matching path
    // and need not load the file again.
    copy->texture_ = texture_;
    copy->loadedPath_ = loadedPath_;
    return copy;
}

}  // namespace engine
