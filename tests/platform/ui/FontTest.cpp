// Fonts from files that may be damaged: a bad file is one error naming it and
// what is wrong, found when the font is read; the game's font keeps the
// metrics, kerning and glyph boxes its text has always been laid out with.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/ui/Font.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

const std::string kShippedFont = testing_support::ShippedFont();

TEST(FontTest, ABadFontFileIsOneErrorNamingTheFileAndWhatIsWrong) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    const std::string font = testing_support::ReadFile(kShippedFont);
    ASSERT_GT(font.size(), 700000u);
    const Case cases[] = {
        {"empty", "", "the font file is empty"},
        {"text", "these are not the glyphs you are looking for", "not a TrueType or OpenType font"},
        {"header only", font.substr(0, 11), "not a TrueType or OpenType font (11 bytes)"},
        {"cut in its table directory", font.substr(0, 200),
         "its table directory ends past the end of the file"},
        {"cut after its table directory", font.substr(0, 2048),
         "is cut short: its \"GPOS\" table ends at byte"},
        {"cut in its glyphs", font.substr(0, 300000), "is cut short: its \"glyf\" table ends at byte 614156"},
        // The last table ("prep") cut by one byte: FreeType alone would drop it and carry on.
        {"one byte short", font.substr(0, font.size() - 1), "is cut short: its \"prep\" table"},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("Bad.ttf");
        testing_support::WriteFile(path, c.bytes);
        try {
            Font bad(path);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
    try {
        Font missing(dir.File("None.ttf"));
        ADD_FAILURE() << "read a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), dir.File("None.ttf") + ": cannot open the font file");
    }
    std::filesystem::create_directory(dir.File("Folder.ttf"));
    EXPECT_THROW(Font folder(dir.File("Folder.ttf")), std::runtime_error);
}

TEST(FontTest, TheGameFontKeepsItsMetricsKerningAndGlyphBoxes) {
    Font font(kShippedFont);
    // In font units (2048 an em): hhea's ascent, descent and line gap, and the kerning table.
    EXPECT_FLOAT_EQ(font.Ascent(2048), 1901);
    EXPECT_FLOAT_EQ(font.Descent(2048), -483);
    EXPECT_FLOAT_EQ(font.LineHeight(2048), 2384);
    EXPECT_FLOAT_EQ(font.Kerning('A', 'V', 2048), -131);
    EXPECT_FLOAT_EQ(font.Kerning('T', 'o', 2048), -348);
    EXPECT_FLOAT_EQ(font.Kerning('o', 'o', 2048), 0);
    // Boxes at 40 px, one pixel of padding around each bitmap, y up from the baseline.
    struct Box {
        uint32_t codepoint;
        int x0, y0, x1, y1;
    };
    GlyphAtlas& atlas = font.Atlas(40);
    for (Box b : {Box{'A', -1, -1, 29, 31}, Box{'g', 1, -10, 23, 24}}) {
        SCOPED_TRACE(static_cast<char>(b.codepoint));
        const Glyph& g = atlas.Get(b.codepoint);
        EXPECT_EQ(g.x0, b.x0);
        EXPECT_EQ(g.y0, b.y0);
        EXPECT_EQ(g.x1, b.x1);
        EXPECT_EQ(g.y1, b.y1);
    }
    EXPECT_NEAR(atlas.Get('A').advance, 1401 * 40.0f / 2048, 1e-4);
    EXPECT_FALSE(atlas.Get(' ').visible());
    EXPECT_GT(atlas.Get(' ').advance, 0);
}

}  // namespace
