// Fuzz target: the bytes of a font file. The font either refuses them with one
// error naming the file, or gives finite metrics and glyphs whose boxes lie
// inside their atlas pages, at a small size with an outline and at the largest size.

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/ui/Font.h"

namespace {

void CheckAtlas(engine::GlyphAtlas& atlas) {
    // Letters, a space, an accent, a dash, one codepoint past Unicode and the missing-glyph box.
    for (uint32_t codepoint : {0x41u, 0x67u, 0x20u, 0xe9u, 0x2014u, 0x110000u, 0u}) {
        const engine::Glyph& g = atlas.Get(codepoint);
        FUZZ_CHECK(std::isfinite(g.advance));
        if (g.visible()) {
            FUZZ_CHECK(g.page >= 0 && g.page < atlas.pageCount());
            FUZZ_CHECK(g.atlasX >= 0 && g.atlasY >= 0);
            FUZZ_CHECK(g.atlasX + (g.x1 - g.x0) <= engine::GlyphAtlas::kPageSize);
            FUZZ_CHECK(g.atlasY + (g.y1 - g.y0) <= engine::GlyphAtlas::kPageSize);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        engine::Font font("fuzz.ttf", std::vector<unsigned char>(data, data + size));
        FUZZ_CHECK(std::isfinite(font.Ascent(24)) && std::isfinite(font.Descent(24)));
        FUZZ_CHECK(font.LineHeight(24) > 0);
        FUZZ_CHECK(std::isfinite(font.Kerning('A', 'V', 24)));
        CheckAtlas(font.Atlas(12, 2));
        CheckAtlas(font.Atlas(engine::Font::kMaxPixelSize));
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(std::string_view(e.what()).substr(0, 10) == "fuzz.ttf: ");
    }
    return 0;
}
