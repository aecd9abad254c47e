#pragma once
// The font file as stb_truetype reads it, shared by the font (metrics) and its
// glyph atlases (rasterising). Internal to the interface layer.

#include <stb/stb_truetype.h>

#include <vector>

#include "platform/ui/Font.h"

namespace engine {

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;

    float Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, pixelSize); }
};

}  // namespace engine
