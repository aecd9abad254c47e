#pragma once
// A picture kept on the CPU, in RGBA8 or as one coverage byte a pixel; the
// drawing back end uploads it on first use and again whenever its pixels
// change. Textures for materials and for the interface (sprites, glyph pages)
// are the same kind of object.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace engine {

/// How a texture's pixels are stored.
enum class TextureFormat {
    Rgba8 = 0,     ///< 4 bytes a pixel: r, g, b, a (straight alpha)
    Coverage8 = 1  ///< 1 byte a pixel: drawn as white with that alpha (glyph pages)
};

class Texture2D : public Asset {
public:
    Texture2D();
    /// `pixels` holds width * height * BytesPerPixel(format) bytes, rows from the top row down.
    Texture2D(int width, int height, std::vector<uint8_t> pixels,
              TextureFormat format = TextureFormat::Rgba8);
    ~Texture2D() override = default;

    static int BytesPerPixel(TextureFormat format) { return format == TextureFormat::Rgba8 ? 4 : 1; }

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    /// Rows from the top row down, BytesPerPixel(format()) bytes a pixel.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Replaces the picture; the back end uploads it again before the next draw.
    void SetPixels(int width, int height, std::vector<uint8_t> pixels,
                   TextureFormat format = TextureFormat::Rgba8);
    /// The pixels to change in place (same size and format); the back end uploads them again before the
    /// next draw.
    std::vector<uint8_t>& EditPixels() {
        ++version_;
        return pixels_;
    }
    /// Grows with every SetPixels and EditPixels.
    uint64_t version() const { return version_; }

    /// Smooth (linear) sampling; false gives hard pixels.
    bool smooth = true;
    /// Repeats outside 0..1; false clamps to the edge.
    bool repeat = false;

    /// Pictures are hostile until read: a file larger than this is not read, and one whose header declares
    /// a side longer than kMaxPictureSide pixels is refused before it is decoded. The game's sprites are at
    /// most 512x256; at the limit a picture costs 4096 * 4096 * 4 bytes = 64 MiB once decoded.
    static constexpr int kMaxPictureSide = 4096;
    static constexpr std::uintmax_t kMaxPictureFileBytes = 16ull * 1024 * 1024;

    /// Decodes a PNG file (libpng). On failure returns nullptr and sets `error` to one line naming the file
    /// and the reason.
    static std::unique_ptr<Texture2D> Decode(const std::string& path, std::string* error);
    /// Decodes the bytes of a PNG file; `name` starts the error line.
    static std::unique_ptr<Texture2D> DecodeBytes(const uint8_t* data, size_t size, const std::string& name,
                                                  std::string* error);
    /// The texture of `path`, decoded once per process and kept; nullptr (with one warning) when the
    /// file cannot be read.
    static Texture2D* Load(const std::string& path);

private:
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::Rgba8;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace engine
