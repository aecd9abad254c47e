#pragma once
// The font file as FreeType reads it, shared by the font (metrics) and its
// glyph atlases (rasterising). Internal to the interface layer.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "platform/ui/Font.h"

namespace engine {

struct Font::Impl {
    std::vector<unsigned char> data;  // FreeType reads the face from here for as long as it lives
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int ascent = 0;  // font units
    int descent = 0;
    int lineGap = 0;

    ~Impl() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
    /// Pixels per font unit for an em of `pixelSize` pixels.
    float Scale(float pixelSize) const { return pixelSize / static_cast<float>(face->units_per_EM); }
};

}  // namespace engine
