/*
 * Turns the bytes of a font file into an open FreeType face, then answers measuring and atlas
 * requests from it. Loading runs from directory check to face to metrics to a trial read of the
 * outlines, and a failure at any step throws, so a constructed Font has passed them all. Metrics
 * and kerning stay in font units and are scaled per call. BeginFrame advances the frame count that
 * Atlas stamps on its slots, and the gap between the two decides which atlases go.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/content/AssetStore.h"
#include "platform/core/DataFile.h"
#include "platform/ui/FontData.h"

namespace engine {

namespace {

// Each byte is widened before its shift, since a byte of 0x80 or more moved up 24 places would
// overflow a signed int.
uint32_t Be32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

std::string Describe(FT_Error error) {
    const char* text = FT_Error_String(error);  // null when FreeType was built without its messages
    return "FreeType error " + std::to_string(error) + (text ? std::string(": ") + text : std::string());
}

/// FreeType drops a table that runs past the end of the file and carries on, so a file cut short is found
/// here: every table its directory lists must lie inside the file. Empty when the layout is whole.
std::string LayoutProblem(const std::vector<unsigned char>& data) {
    if (data.empty()) {
        return "the font file is empty";
    }
    const size_t size = data.size();
    if (size < 12) {
        return "not a TrueType or OpenType font (" + std::to_string(size) + " bytes)";
    }
    const uint32_t version = Be32(data.data());
    // The tags go through Be32 as well, so the comparison holds on either byte order. A font
    // collection, which starts with "ttcf", is refused here.
    if (version != 0x00010000u && version != Be32(reinterpret_cast<const unsigned char*>("true")) &&
        version != Be32(reinterpret_cast<const unsigned char*>("OTTO"))) {
        return "not a TrueType or OpenType font";
    }
    const size_t tables = static_cast<size_t>(data[4]) << 8 | data[5];
    // Seventeen tables, for example, need 12 + 16 * 17 = 284 bytes. Passing this keeps each entry
    // read in the loop below inside the buffer.
    if (12 + 16 * tables > size) {
        return "the font file is cut short: its table directory ends past the end of the file";
    }
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* entry = data.data() + 12 + 16 * i;
        // Summed in 64 bits: offset 0xFFFFFFF0 plus length 0x20 gives 0x100000010, where 32 bits
        // would wrap to 0x10 and pass the check.
        const uint64_t end = static_cast<uint64_t>(Be32(entry + 8)) + Be32(entry + 12);
        if (end > size) {
            std::string tag(reinterpret_cast<const char*>(entry), 4);
            std::replace_if(
                tag.begin(), tag.end(), [](char c) { return c < 0x20 || c > 0x7e; }, '?');
            return "the font file is cut short: its \"" + tag + "\" table ends at byte " +
                   std::to_string(end) + ", past the end of the file (" + std::to_string(size) + " bytes)";
        }
    }
    return {};
}

}  // namespace

Font::Font(const std::string& path)
    : Font(path, [&path] {
          FileRead read = ReadFileSafely(path, kMaxFileBytes);
          if (read.status == FileReadStatus::Missing) {
              throw std::runtime_error(path + ": cannot open the font file");
          }
          if (read.status != FileReadStatus::Read) {
              throw std::runtime_error(path + ": the font file " + read.problem);
          }
          return std::vector<unsigned char>(read.text.begin(), read.text.end());
      }()) {}

Font::Font(const std::string& name, std::vector<unsigned char> bytes)
    : impl_(std::make_unique<Impl>()), path_(name) {
    auto refuse = [&name](const std::string& problem) { throw std::runtime_error(name + ": " + problem); };
    // The bytes must settle in impl_ before the face opens, because FreeType reads this buffer
    // without copying it. A later throw still closes whatever was opened, as impl_ is already
    // constructed and gets destroyed.
    impl_->data = std::move(bytes);
    if (std::string problem = LayoutProblem(impl_->data); !problem.empty()) {
        refuse(problem);
    }
    if (FT_Error e = FT_Init_FreeType(&impl_->library)) {
        refuse("cannot start the font reader (" + Describe(e) + ")");
    }
    if (FT_Error e = FT_New_Memory_Face(impl_->library, impl_->data.data(),
                                        static_cast<FT_Long>(impl_->data.size()), 0, &impl_->face)) {
        refuse("not a usable font (" + Describe(e) + ")");
    }
    FT_Face face = impl_->face;
    if (!FT_IS_SCALABLE(face)) {
        refuse("the font holds no outlines");
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        refuse("the font has no Unicode character map");
    }
    // hhea's metrics, as the text layout has always measured lines.
    impl_->ascent = face->ascender;
    impl_->descent = face->descender;
    // A negative gap would let lines overlap or run upwards.
    impl_->lineGap = std::max(0, face->height - (face->ascender - face->descender));
    // Equal values are refused too, so with a gap of at least zero LineHeight stays positive for a
    // positive size.
    if (impl_->ascent <= impl_->descent) {
        refuse("the font's ascent (" + std::to_string(impl_->ascent) + ") is not above its descent (" +
               std::to_string(impl_->descent) + ")");
    }
    // Every outline is read once now, so a damaged glyph is found at load and not when text first shows it.
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) {
        if (FT_Error e = FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE)) {
            refuse("glyph " + std::to_string(glyph) + " is damaged (" + Describe(e) + ")");
        }
    }
}

Font::~Font() = default;

// If the load throws, the static stays uninitialised and the next call tries again.
Font& Font::Default() {
    // Never destroyed: its page textures are objects, and the object table may be gone at exit.
    static Font* font = new Font(content::ContentFile("fonts/DejaVuSans.ttf"));
    return *font;
}

GlyphAtlas& Font::Atlas(int pixelSize, int outline) {
    // Clamping comes before the lookup, so requests for 300 and 256 pixels share one atlas.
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
        // An atlas last used in frame 100 survives frame 700, where the difference is exactly 600,
        // and goes in frame 701.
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
// With ascent 1900, descent -500, no gap and 2048 units per em, a size of 32 pixels gives 2400 *
// 32 / 2048 = 37.5.
float Font::LineHeight(float px) const {
    return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(px);
}
float Font::Kerning(uint32_t a, uint32_t b, float px) const {
    // The first character takes the high half, so "AV" and "VA" are separate entries. The size is
    // left out of the key because the stored value is in font units.
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    auto it = kerning_.find(key);
    if (it == kerning_.end()) {
        FT_Face face = impl_->face;
        FT_Vector kern{0, 0};
        if (FT_HAS_KERNING(face) &&
            FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_UNSCALED,
                           &kern) != 0) {
            kern.x = 0;
        }
        // A pair without kerning, or whose lookup failed, is stored as zero and not asked for
        // again.
        it = kerning_.emplace(key, static_cast<int>(kern.x)).first;
    }
    return static_cast<float>(it->second) * impl_->Scale(px);
}

}  // namespace engine
