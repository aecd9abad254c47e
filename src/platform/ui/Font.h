#pragma once
// A TrueType font (stb_truetype): its metrics and its glyph atlases, one per
// pixel size and outline thickness. Laying text out is in TextLayout.h, colour
// spans in RichText.h.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/GlyphAtlas.h"

namespace engine {

class Font {
public:
    /// The largest em size an atlas is made for, pixels; larger sizes use it.
    static constexpr int kMaxPixelSize = 256;
    /// The thickest outline an atlas is made for, pixels.
    static constexpr int kMaxOutline = 16;

    /// Reads a TrueType file. Throws std::runtime_error naming the file when it cannot be used.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The bundled font (fonts/DejaVuSans.ttf under the current world's content root), read on first use and
    /// kept for the whole process.
    static Font& Default();

    /// The atlas for an em size of `pixelSize` pixels (1..kMaxPixelSize), glyphs grown by `outline` pixels
    /// (0..kMaxOutline).
    GlyphAtlas& Atlas(int pixelSize, int outline = 0);

    /// Distances in pixels for an em size of `pixelSize` pixels.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;  ///< negative: below the baseline
    float LineHeight(float pixelSize) const;
    float Kerning(uint32_t a, uint32_t b, float pixelSize) const;
    const std::string& path() const { return path_; }

private:
    friend class GlyphAtlas;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::map<std::pair<int, int>, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace engine
