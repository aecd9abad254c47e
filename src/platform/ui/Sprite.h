#pragma once
// A picture for interface images, read from a PNG file.

#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/render/Texture.h"

namespace engine {

class Sprite : public Asset {
public:
    /// Registered at once, so that references to a sprite made in code resolve.
    Sprite();

    /// The PNG file, relative to the content root (authored); empty for a blank sprite, which an image
    /// draws as its plain colour.
    std::string file;

    /// Reads a PNG file. Throws std::runtime_error naming the file
    /// and the reason when it cannot be read.
    void LoadPng(const std::string& path);
    /// Reads `file` from the current world's content root once the asset's fields are read. A file that
    /// cannot be read, or a path that leaves the content root, is a content error naming the asset and the
    /// field.
    void OnLoaded() override;

    /// Uses a picture made in code.
    void SetTexture(std::unique_ptr<Texture2D> texture) { texture_ = std::move(texture); }

    /// The picture, or nullptr before anything was loaded.
    const Texture2D* texture() const { return texture_.get(); }
    int width() const { return texture_ ? texture_->width() : 0; }
    int height() const { return texture_ ? texture_->height() : 0; }

private:
    std::unique_ptr<Texture2D> texture_;
};

}  // namespace engine
