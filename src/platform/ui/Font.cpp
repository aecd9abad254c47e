/*
 * Loads a TrueType file, answers metric queries by scaling font units to the requested em size,
 * and caches glyph atlases by size and outline. Atlas stamps a slot with the current frame number;
 * BeginFrame advances that number and erases slots whose stamp is too old. Metrics do not touch
 * the atlases.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/content/AssetStore.h"
// FontData.h brings in stb_truetype; its implementation is compiled here, once.
#define STB_TRUETYPE_IMPLEMENTATION
#include "platform/ui/FontData.h"

namespace engine {

Font::Font(const std::string& path) : impl_(std::make_unique<Impl>()), path_(path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error(path + ": cannot open the font file");
    }
    // The bytes must stay in impl_ unchanged, since stbtt_fontinfo keeps a pointer into them
    // instead of a copy.
    impl_->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    if (impl_->data.empty() || offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
        throw std::runtime_error(path + ": not a TrueType font");
    }
    stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
}

Font::~Font() = default;

Font& Font::Default() {
    // Never destroyed: its page textures are objects, and the object table may be gone at exit.
    static Font* font = new Font(content::ContentFile("fonts/DejaVuSans.ttf"));
    return *font;
}

GlyphAtlas& Font::Atlas(int pixelSize, int outline) {
    // Clamping before the lookup lets out-of-range requests share a slot: size 300 becomes 256 and
    // gets the same atlas as 256.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    outline = std::clamp(outline, 0, kMaxOutline);
    AtlasSlot& slot = atlases_[{pixelSize, outline}];
    if (!slot.atlas) {
        slot.atlas.reset(new GlyphAtlas(*this, pixelSize, outline));
    }
    slot.lastUsed = frame_;
    return *slot.atlas;
}

void Font::BeginFrame() {
    ++frame_;
    bool freed = false;
    for (auto it = atlases_.begin(); it != atlases_.end();) {
        // An atlas last used in frame 100 survives frame 700 (difference 600) and is erased in
        // frame 701.
        if (frame_ - it->second.lastUsed > kUnusedFrames) {
            it = atlases_.erase(it);
            freed = true;
        } else {
            ++it;
        }
    }
    if (freed) {
        ++atlasGeneration_;
    }
}

size_t Font::pageBytes() const {
    size_t bytes = 0;
    for (const auto& [key, slot] : atlases_) {
        bytes += slot.atlas->pageBytes();
    }
    return bytes;
}

float Font::Ascent(float px) const {
    return impl_->ascent * impl_->Scale(px);
}
float Font::Descent(float px) const {
    return impl_->descent * impl_->Scale(px);
}
float Font::LineHeight(float px) const {
    // Descent is negative, so subtracting it adds the depth below the baseline: 900 - (-200) + 100
    // gives 1200 font units before scaling.
    return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(px);
}
float Font::Kerning(uint32_t a, uint32_t b, float px) const {
    // The key keeps the pair's order, so (a, b) and (b, a) are separate entries. Values stay in
    // font units, so one entry serves every pixel size.
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    auto it = kerning_.find(key);
    if (it == kerning_.end()) {
        it = kerning_
                 .emplace(key, stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a),
                                                             static_cast<int>(b)))
                 .first;
    }
    return static_cast<float>(it->second) * impl_->Scale(px);
}

}  // namespace engine
