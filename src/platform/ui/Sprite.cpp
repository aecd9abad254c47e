/*
 * Loads a sprite's picture in two layers: LoadPng decodes a file and reports failure as a plain
 * runtime error, and OnLoaded turns such failures into content errors that point at the asset's
 * "/file" field.
 */
#include "platform/ui/Sprite.h"

#include <stdexcept>

#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentFiles.h"

namespace engine {

Sprite::Sprite() {
    ObjectTable::Register(*this);
}

void Sprite::OnLoaded() {
    if (file.empty()) {
        return;  // a blank sprite: an image that shows it draws its colour only
    }
    // The authored path is checked before it is resolved or opened.
    if (std::string problem = content::ContentPathProblem(file); !problem.empty()) {
        throw content::ContentError(assetPath(), "/file", problem);
    }
    try {
        LoadPng(content::ContentFile(file));
    } catch (const std::runtime_error& e) {
        throw content::ContentError(assetPath(), "/file", e.what());
    }
}

void Sprite::LoadPng(const std::string& path) {
    std::string error;
    std::unique_ptr<Texture2D> texture = Texture2D::Decode(path, &error);
    if (!texture) {
        throw std::runtime_error(error);
    }
    // Assigned only after decoding succeeded, so a failed load leaves an earlier picture in place.
    texture_ = std::move(texture);
}

}  // namespace engine
