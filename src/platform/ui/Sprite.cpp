#include "platform/ui/Sprite.h"

#include <stdexcept>

#include "platform/content/ContentError.h"

#ifndef BULWARK_CONTENT_DIR
#define BULWARK_CONTENT_DIR "content"
#endif

namespace engine {

namespace {
std::string& Root() {
    static std::string root = BULWARK_CONTENT_DIR;
    return root;
}
}  // namespace

Sprite::Sprite() {
    ObjectTable::Register(*this);
}

void Sprite::SetContentRoot(std::string root) {
    Root() = std::move(root);
}
const std::string& Sprite::contentRoot() {
    return Root();
}

void Sprite::OnLoaded() {
    if (file.empty()) {
        throw content::ContentError(assetPath(), "/file", "a sprite needs a PNG file");
    }
    try {
        LoadPng(Root() + "/" + file);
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
    texture_ = std::move(texture);
}

}  // namespace engine
