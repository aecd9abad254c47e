/*
 * Holds pictures in CPU memory and fills them from image files. Load looks a path up in a
 * process-wide cache and calls Decode on a miss; Decode builds the texture through the
 * constructor, which passes the pixels to SetPixels, where their size is checked and the version
 * raised.
 */
#include "platform/render/Texture.h"

#include <map>

#include "platform/core/Log.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

Texture2D::Texture2D() {
    ObjectTable::Register(*this);
}

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> pixels, TextureFormat format) : Texture2D() {
    SetPixels(width, height, std::move(pixels), format);
}

void Texture2D::SetPixels(int width, int height, std::vector<uint8_t> pixels, TextureFormat format) {
    const int bpp = BytesPerPixel(format);
    // Widening to size_t first keeps the product from overflowing int. A 2x3 picture needs 24
    // bytes as RGBA or 6 as coverage; on a mismatch the old picture and version stay.
    if (width < 0 || height < 0 || pixels.size() != static_cast<size_t>(width) * height * bpp) {
        Log::Warning("Texture2D::SetPixels: " + std::to_string(pixels.size()) + " bytes do not make a " +
                     std::to_string(width) + "x" + std::to_string(height) +
                     (format == TextureFormat::Rgba8 ? " RGBA" : " coverage") + " picture; ignored");
        return;
    }
    width_ = width;
    height_ = height;
    format_ = format;
    pixels_ = std::move(pixels);
    ++version_;
}

std::unique_ptr<Texture2D> Texture2D::Decode(const std::string& path, std::string* error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the copy below is w * h * 4 bytes;
    // `channels` reports the file's own count and is not used.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) {
            *error = path + ": cannot read picture (" + stbi_failure_reason() + ")";
        }
        return nullptr;
    }
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    auto texture = std::make_unique<Texture2D>(w, h, std::move(pixels));
    texture->SetAssetPath(path);
    return texture;
}

Texture2D* Texture2D::Load(const std::string& path) {
    // The cache owns the textures and drops none, so returned pointers are shared between callers
    // and must not be deleted.
    static std::map<std::string, std::unique_ptr<Texture2D>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        std::string error;
        auto texture = Decode(path, &error);
        if (!texture) {
            Log::Warning(error);
        }
        it = cache.emplace(path, std::move(texture)).first;  // a failure is remembered too: one warning
    }
    return it->second.get();
}

}  // namespace engine
