#pragma once
// A picture in RGBA8, kept on the CPU; the drawing back end uploads it on first
// use and again whenever its pixels change. Textures for materials and for the
// interface (sprites, glyph atlases) are the same kind of object.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace engine {

class Texture2D : public Asset {
public:
    Texture2D();
    /// `rgba` holds width * height * 4 bytes, rows from the top row down.
    Texture2D(int width, int height, std::vector<uint8_t> rgba);
    ~Texture2D() override = default;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Rows from the top row down, 4 bytes a pixel (r, g, b, a; straight alpha).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Replaces the picture; the back end uploads it again before the next draw.
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    /// Grows with every SetPixels.
    uint64_t version() const { return version_; }

    /// Smooth (linear) sampling; false gives hard pixels.
    bool smooth = true;
    /// Repeats outside 0..1; false clamps to the edge.
    bool repeat = false;

    /// Decodes a PNG (or JPEG) file. On failure returns nullptr and sets `error` to one line.
    static std::unique_ptr<Texture2D> Decode(const std::string& path, std::string* error);
    /// The texture of `path`, decoded once per process and kept; nullptr (with one warning) when the
    /// file cannot be read.
    static Texture2D* Load(const std::string& path);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace engine
