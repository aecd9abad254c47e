#pragma once
// A TrueType or OpenType font (FreeType, a parser made for files from
// anywhere): its metrics and its glyph atlases, one per pixel size and outline
// thickness. The whole file is checked when it is read, so a bad font is one
// error at load and never a fault in a drawn frame. Laying text out is in
// TextLayout.h, colour spans in RichText.h.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/GlyphAtlas.h"

namespace engine {

class Font {
public:
    /// The largest em size an atlas is made for, pixels; larger sizes use it.
    static constexpr int kMaxPixelSize = 256;
    /// The thickest outline an atlas is made for, pixels.
    static constexpr int kMaxOutline = 16;

    /// The largest font file read; the bundled font is 0.7 MiB.
    static constexpr std::uintmax_t kMaxFileBytes = 16ull * 1024 * 1024;

    /// Reads a TrueType or OpenType file. Throws std::runtime_error naming the file and what is wrong when
    /// it cannot be used: not a font, cut short, a table or glyph that is damaged, no Unicode map.
    explicit Font(const std::string& path);
    /// The same from a font file's bytes; `name` starts the error line.
    Font(const std::string& name, std::vector<unsigned char> bytes);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The bundled font (fonts/DejaVuSans.ttf under the current world's content root), read on first use and
    /// kept for the whole process.
    static Font& Default();

    /// The atlas for an em size of `pixelSize` pixels (1..kMaxPixelSize), glyphs grown by `outline` pixels
    /// (0..kMaxOutline), marked as used this frame. The reference stays good until BeginFrame frees it.
    GlyphAtlas& Atlas(int pixelSize, int outline = 0);

    /// Distances in pixels for an em size of `pixelSize` pixels.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;  ///< negative: below the baseline
    float LineHeight(float pixelSize) const;
    /// The pen adjustment between `a` and `b`, pixels; each pair is looked up in the font once.
    float Kerning(uint32_t a, uint32_t b, float pixelSize) const;
    const std::string& path() const { return path_; }

    // ---- Glyph pages in memory ----
    /// Marks the start of a drawn frame: atlases not used for kUnusedFrames frames are freed now.
    void BeginFrame();
    /// Atlases not used for this many drawn frames are freed (about ten seconds at 60 frames a second).
    static constexpr uint64_t kUnusedFrames = 600;
    /// Grows whenever atlases are freed: a layout that kept page textures from before must be made again.
    uint64_t atlasGeneration() const { return atlasGeneration_; }
    /// Atlases alive now, and the bytes of their pages.
    int atlasCount() const { return static_cast<int>(atlases_.size()); }
    size_t pageBytes() const;

private:
    friend class GlyphAtlas;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    struct AtlasSlot {
        std::unique_ptr<GlyphAtlas> atlas;
        uint64_t lastUsed = 0;  // frame number
    };
    std::map<std::pair<int, int>, AtlasSlot> atlases_;
    mutable std::unordered_map<uint64_t, int> kerning_;  // font units, by (a << 32 | b)
    uint64_t frame_ = 0;
    uint64_t atlasGeneration_ = 1;
};

}  // namespace engine
