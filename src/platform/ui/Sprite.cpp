#include "platform/ui/Sprite.h"

#include <cstring>
#include <stdexcept>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace engine {

void Sprite::LoadPng(const std::string& path) {
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        throw std::runtime_error(path + ": cannot read the PNG (" + stbi_failure_reason() + ")");
    }
    auto bitmap = std::make_shared<UiBitmap>();
    bitmap->width = w;
    bitmap->height = h;
    bitmap->rgba.resize(static_cast<size_t>(w) * h * 4);
    // PNG rows run top to bottom; bitmaps keep row 0 at the bottom.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::memcpy(bitmap->Pixel(0, h - 1 - y), pixels + y * row, row);
    }
    stbi_image_free(pixels);
    bitmap_ = std::move(bitmap);
}

}  // namespace engine
