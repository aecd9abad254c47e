// Text: rich-text spans, layout (alignment, line breaks, wrapping), glyph
// rasterisation into the atlas, outline and alpha of the rich label.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/TextLabel.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiTestSupport.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Follows text from a tagged string to quads on the screen. ParseRichText splits the string into
// coloured runs, LayoutText places the glyphs of such runs in lines within a box, and the font's
// atlas holds the coverage of each glyph. The first tests call these stages directly, without a
// world; the label tests go through a canvas and read what UiSystem would draw. Expected sizes and
// glyph counts come from the shipped font, and y runs up, so a first line has the greatest y.
TEST(RichText, SplitsColourSpansAndKeepsEverythingElseAsText) {
    const Color base{1, 1, 1, 1};
    auto runs = ParseRichText("LEVEL <color=#ff8000>3</color> DONE", base);
    ASSERT_EQ(runs.size(), 3u);
    // The tags vanish, but the spaces around them stay with the neighbouring runs.
    EXPECT_EQ(runs[0].text, "LEVEL ");
    EXPECT_EQ(runs[0].color, base);
    EXPECT_EQ(runs[1].text, "3");
    EXPECT_FLOAT_EQ(runs[1].color.r, 1.0f);
    // Hex 80 is 128, so green is 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(runs[1].color.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(runs[1].color.b, 0.0f);
    EXPECT_EQ(runs[2].text, " DONE");

    // Nesting, alpha, and malformed tags kept as text.
    runs = ParseRichText("<color=#00ff0080>a<color=#0000ff>b</color>c</color>", base);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FLOAT_EQ(runs[0].color.a, 128 / 255.0f);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_FLOAT_EQ(runs[1].color.b, 1.0f);
    // Closing the inner tag goes back to the outer colour, not to the base one, so open colours
    // have to be kept as a stack.
    EXPECT_EQ(runs[2].color, runs[0].color);

    // In turn: too few digits, digits that are not hex, a lone bracket, a closing tag with nothing
    // open, and a tag that never ends. Each has to come back as one run with its text unchanged.
    for (const char* kept : {"<color=#12>x", "<color=#gg0000>x", "a < b", "</color>", "<color=#ffffff"}) {
        runs = ParseRichText(kept, base);
        ASSERT_EQ(runs.size(), 1u) << kept;
        EXPECT_EQ(runs[0].text, kept);
    }
}

class TextLayoutTest : public ::testing::Test {
protected:
    Font font{testing_support::ShippedFont()};
    const Rect box{100, 50, 400, 200};

    // A box without width stands for the fixture's own, so a test cannot ask for a zero-width box
    // through this helper.
    TextLayout Layout(const std::string& text, TextAlignment a, float px = 40, bool wrap = true,
                      Rect b = {}) {
        return LayoutText(font, {{text, Color::White()}}, px, b.width > 0 ? b : box, a, wrap);
    }
};

TEST_F(TextLayoutTest, AlignsTheBlockInItsBox) {
    struct Case {
        TextAlignment alignment;
        float left, right, top, bottom;  // which edges must touch; NAN for "centred"
    };
    // Relies on the order of the enum: the value modulo 3 is the column (left, centre, right) and
    // the value divided by 3 is the row (upper, middle, lower). For example 5 is column 2 and row
    // 1, so right and middle.
    for (int a = 0; a < 9; ++a) {
        auto alignment = static_cast<TextAlignment>(a);
        TextLayout l = Layout("LEVEL 1", alignment);
        ASSERT_EQ(l.lines.size(), 1u);
        const Rect& line = l.lines[0];
        SCOPED_TRACE(testing::Message() << "alignment " << a << " line " << line);
        switch (a % 3) {
            case 0:
                EXPECT_NEAR(line.x, box.x, 0.5f);
                break;
            case 1:
                EXPECT_NEAR(line.center().x, box.center().x, 1.0f);
                break;
            case 2:
                EXPECT_NEAR(line.x + line.width, box.x + box.width, 1.0f);
                break;
        }
        switch (a / 3) {
            case 0:
                // The upper row touches the box's greatest y, because y runs up.
                EXPECT_NEAR(line.y + line.height, box.y + box.height, 1.0f);
                break;
            case 1:
                EXPECT_NEAR(line.center().y, box.center().y, 1.0f);
                break;
            case 2:
                EXPECT_NEAR(line.y, box.y, 1.0f);
                break;
        }
        // Every glyph sits inside its line, left to right.
        for (size_t i = 0; i + 1 < l.glyphs.size(); ++i) {
            // Holds because the text is a single line; a second line would start again at the
            // left.
            EXPECT_LT(l.glyphs[i].origin.x, l.glyphs[i + 1].origin.x);
        }
        EXPECT_EQ(l.glyphs.size(), 6u) << "the space has no visible glyph";
    }
}

TEST_F(TextLayoutTest, BreaksLinesAtNewlinesAndWrapsAtSpaces) {
    TextLayout two = Layout("LEVEL 1\nCOMPLETED!", TextAlignment::UpperLeft);
    ASSERT_EQ(two.lines.size(), 2u);
    // The first line is the higher one, so its y less the second's is the positive line height.
    EXPECT_NEAR(two.lines[0].y - two.lines[1].y, font.LineHeight(40), 1.0f);

    const Rect narrow{0, 0, 320, 400};  // "COMPLETED!" fits, "LEVEL 12 COMPLETED!" does not
    TextLayout wrapped = Layout("LEVEL 12 COMPLETED!", TextAlignment::MiddleCenter, 40, true, narrow);
    TextLayout unwrapped = Layout("LEVEL 12 COMPLETED!", TextAlignment::MiddleCenter, 40, false, narrow);
    EXPECT_EQ(unwrapped.lines.size(), 1u);
    // Shows that the text really is too wide for the box, so the two lines below come from
    // wrapping.
    EXPECT_GT(unwrapped.lines[0].width, narrow.width);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    for (const Rect& line : wrapped.lines) {
        EXPECT_LE(line.width, narrow.width);
    }
    EXPECT_EQ(wrapped.glyphs.size(), unwrapped.glyphs.size()) << "wrapping drops only the breaking space";

    // A word longer than the box stays whole on its own line.
    TextLayout longWord = Layout("WWWWWWWWWW", TextAlignment::MiddleCenter, 40, true, {0, 0, 100, 100});
    // Breaks are made at spaces, and this word has none, so it overflows its 100 px box.
    EXPECT_EQ(longWord.lines.size(), 1u);
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedIntoTheAtlas) {
    TextLayout l = Layout("L", TextAlignment::MiddleCenter, 32);
    ASSERT_EQ(l.glyphs.size(), 1u);
    // Has to be the size the layout used, 32, since glyphs are kept in an atlas for each size.
    GlyphAtlas& atlas = font.Atlas(32);
    const Glyph& g = atlas.Get('L');
    const Texture2D& page = atlas.PageTexture(g.page);
    ASSERT_EQ(page.format(), TextureFormat::Coverage8) << "one byte a pixel, not RGBA";
    ASSERT_EQ(page.pixels().size(), static_cast<size_t>(GlyphAtlas::kPageSize) * GlyphAtlas::kPageSize);
    // Coverage at atlas row y (from the bottom) is texture row kPageSize - 1 - y.
    auto coverage = [&](int x, int y) {
        return page.pixels()[(GlyphAtlas::kPageSize - 1 - y) * page.width() + x];
    };
    int covered = 0;
    int footRow = 0;  // covered pixels in the lowest third of the box
    const int boxHeight = g.y1 - g.y0;
    // Walks the glyph's box from its lowest row up; atlasX and atlasY mark its bottom-left corner.
    for (int y = g.atlasY; y < g.atlasY + boxHeight; ++y) {
        for (int x = g.atlasX; x < g.atlasX + (g.x1 - g.x0); ++x) {
            // Counts pixels more than half covered, so faint edge pixels and the padding stay out;
            // the comparison adds 1 or 0.
            covered += coverage(x, y) > 128;
            footRow += coverage(x, y) > 128 && y < g.atlasY + boxHeight / 3;
        }
    }
    EXPECT_GT(footRow, covered / 4) << "the foot of the L is at the bottom of its box, not the top";
    // An 'L' at 32 px: a stem about 20 px tall and a foot, each a few pixels thick.
    EXPECT_GT(covered, 60);
    // A solid block would cover more than half of its box and fail here.
    EXPECT_LT(covered, (g.x1 - g.x0) * (g.y1 - g.y0) / 2);
    // The stem is at the left of the box and the bottom row of the foot spans most of its width.
    EXPECT_GE(g.y0, -2) << "L does not descend below the baseline";
    EXPECT_GT(g.y1, 18);
}

// The view is half the reference size, so canvas lengths halve on the screen: the 800x200 label
// covers 400x100 pixels centred on (270, 480).
class LabelTest : public WorldTest {
protected:
    LabelTest() {
        testing_support::UseShippedContent(world());
        ui_test::SetView(world(), {540, 960});
        canvas = &ui_test::MakeCanvas(world());
    }
    template <class T>
    T& MakeLabel(const char* text) {
        RectTransform& rt =
            ui_test::MakeElement(world(), *canvas, "Label", {.5f, .5f}, {.5f, .5f}, {0, 0}, {800, 200});
        T& label = rt.sceneObject().template AddComponent<T>();
        label.text = text;
        label.fontSize = 80;  // 40 view pixels at this view size
        return label;
    }
    Canvas* canvas = nullptr;
};

TEST_F(LabelTest, PlainLabelDrawsItsGlyphsInsideItsRectangle) {
    auto& label = MakeLabel<TextLabel>("LEVEL 1");
    label.color = {0.2f, 0.4f, 0.6f, 1};
    UiDrawList list = world().GetSystem<UiSystem>().BuildDrawList();
    // Seven characters give six quads, as the space draws nothing.
    ASSERT_EQ(list.size(), 6u);
    const Rect area = label.rectTransform()->pixelRect();  // 70..470 x 430..530
    for (const UiQuad& q : list) {
        EXPECT_GE(q.pixels.x, area.x);
        EXPECT_LE(q.pixels.x + q.pixels.width, area.x + area.width);
        EXPECT_GE(q.pixels.y, area.y);
        EXPECT_LE(q.pixels.y + q.pixels.height, area.y + area.height);
        EXPECT_EQ(q.color, label.color);
        ASSERT_TRUE(q.texture);
    }
    float height = 0;
    for (const UiQuad& q : list) {
        height = std::max(height, q.pixels.height);
    }
    // 0.73 * 40 + 2 = 31.2, so the tallest quad may be about 28 to 34 pixels high.
    EXPECT_NEAR(height, 0.73f * 40 + 2, 3)
        << "capital letters of a 40 px em are about 29 px tall plus padding";
}

TEST_F(LabelTest, RichLabelOutlineDrawsFirstAndAlphaFadesBoth) {
    auto& label = MakeLabel<RichTextLabel>("OK");
    label.color = {1, 1, 1, 1};
    label.outline = true;
    label.outlineColor = {0, 0, 0, 1};
    // Canvas units, like the font size, so it halves along with the rest.
    label.outlineWidth = 6;  // 3 view pixels
    label.alpha = 0.5f;
    UiDrawList list = world().GetSystem<UiSystem>().BuildDrawList();
    ASSERT_EQ(list.size(), 4u) << "two outline quads under two fill quads";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i].color, Color(0, 0, 0, 0.5f));
        // Outlines come first in the same glyph order as the fills, so quad 0 pairs with 2 and
        // quad 1 with 3. The label's 0.5 multiplies both colours' alpha of 1.
        EXPECT_EQ(list[i + 2].color, Color(1, 1, 1, 0.5f));
        // The outline box is the fill box grown by the outline on every side.
        EXPECT_NEAR(list[i].pixels.x, list[i + 2].pixels.x - 3, 0.01f);
        // Three pixels on the left and three on the right make 6.
        EXPECT_NEAR(list[i].pixels.width, list[i + 2].pixels.width + 6, 0.01f);
    }
    label.alpha = 0;
    // A fully faded label leaves the list altogether, outline included, instead of adding quads
    // with zero alpha.
    EXPECT_TRUE(world().GetSystem<UiSystem>().BuildDrawList().empty());
}

}  // namespace
