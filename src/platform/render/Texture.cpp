/*
 * Turns PNG files into RGBA pixels in memory and keeps the loaded ones by path. Load asks Decode
 * on the first request for a path, Decode reads the file and hands its bytes to DecodeBytes, and
 * that checks size and signature before libpng sees them. Each step reports failure as a null
 * pointer with a line of text, and Load is the one that logs it.
 */
#include "platform/render/Texture.h"

#include <png.h>

#include <cstring>
#include <map>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"

namespace engine {

Texture2D::Texture2D() {
    ObjectTable::Register(*this);
}

// Delegates to the default constructor so that this object is registered too. When SetPixels
// refuses the data, the texture stays registered with size 0 x 0.
Texture2D::Texture2D(int width, int height, std::vector<uint8_t> pixels, TextureFormat format) : Texture2D() {
    SetPixels(width, height, std::move(pixels), format);
}

void Texture2D::SetPixels(int width, int height, std::vector<uint8_t> pixels, TextureFormat format) {
    const int bpp = BytesPerPixel(format);
    // The product is taken in size_t, so large sides do not overflow int. A 2 x 3 RGBA picture
    // needs exactly 24 bytes. On a mismatch the old picture and its version both stay as they
    // were.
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

namespace {

/// Empty when a picture of `width` x `height` may be decoded.
std::string SizeProblem(unsigned width, unsigned height) {
    if (width == 0 || height == 0) {
        return "the picture has no pixels";
    }
    constexpr auto kMax = static_cast<unsigned>(Texture2D::kMaxPictureSide);
    if (width > kMax || height > kMax) {
        return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels, larger than the " + std::to_string(kMax) + "x" + std::to_string(kMax) + " allowed";
    }
    return {};
}

// The libpng reader for whole files in memory: the header is read first, and decoding writes straight into
// a buffer of the checked size.
std::vector<uint8_t> DecodePng(const uint8_t* data, size_t size, int& width, int& height,
                               std::string& problem) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        problem = std::string("cannot read picture (") + image.message + ")";
    } else if (problem = SizeProblem(image.width, image.height); problem.empty()) {
        // Set before PNG_IMAGE_SIZE, which computes from the format. It also makes libpng convert
        // grey, palette or opaque pictures to four bytes a pixel.
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means tightly packed rows from the top down, the layout SetPixels
        // expects.
        if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            width = static_cast<int>(image.width);
            height = static_cast<int>(image.height);
        } else {
            problem = std::string("cannot read picture (") + image.message + ")";
            pixels.clear();
        }
    }
    // Reached on success and failure alike; it does nothing when libpng has already released its
    // state.
    png_image_free(&image);
    return pixels;
}

}  // namespace

std::unique_ptr<Texture2D> Texture2D::DecodeBytes(const uint8_t* data, size_t size, const std::string& name,
                                                  std::string* error) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    int width = 0;
    int height = 0;
    std::string problem;
    std::vector<uint8_t> pixels;
    // Decode has already applied this limit to files, but bytes can also be passed in directly.
    if (size > kMaxPictureFileBytes) {
        problem = "the picture file is larger than " + DescribeByteCount(kMaxPictureFileBytes);
    } else if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
        pixels = DecodePng(data, size, width, height, problem);
    } else {
        problem = "cannot read picture (not a PNG file)";
    }
    if (!problem.empty()) {
        if (error) {
            *error = name + ": " + problem;
        }
        return nullptr;
    }
    return std::make_unique<Texture2D>(width, height, std::move(pixels));
}

std::unique_ptr<Texture2D> Texture2D::Decode(const std::string& path, std::string* error) {
    FileRead read = ReadFileSafely(path, kMaxPictureFileBytes);
    if (read.status != FileReadStatus::Read) {
        if (error) {
            *error = path + ": cannot read picture (" +
                     (read.status == FileReadStatus::Missing ? std::string("no such file") : read.problem) +
                     ")";
        }
        return nullptr;
    }
    auto texture =
        DecodeBytes(reinterpret_cast<const uint8_t*>(read.text.data()), read.text.size(), path, error);
    if (texture) {
        texture->SetAssetPath(path);
    }
    return texture;
}

Texture2D* Texture2D::Load(const std::string& path) {
    // The map owns the textures and no entry is removed, so returned pointers stay valid until the
    // process winds down. Keys are the path as spelled: two spellings of one file are decoded
    // separately.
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
