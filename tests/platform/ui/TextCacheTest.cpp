// What the interface keeps from frame to frame: label layouts (made again only when something that moves
// glyphs changes), kerning, glyph pages of one byte a pixel that are freed when no text used them for a
// while, and the interface components of each object (looked up again when they change).

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/Batch2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiTestSupport.h"
#include "support/ShippedContent.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Watches what is reused between frames through running totals and the resulting draw lists. Label
// tests draw once to fill the cache, change something, and then count the layouts made by the next
// frame. The glyph page test records into a batch for many frames, since pages are dropped by how
// long they go unused, and follows the font's atlas count and generation. The last test adds and
// removes components between draws, to show that what was looked up for an object does not go
// stale.
class TextCacheTest : public WorldTest {
protected:
    TextCacheTest() {
        testing_support::UseShippedContent(world());
        ui_test::SetView(world(), {540, 960});
        canvas_ = &ui_test::MakeCanvas(world());
    }
    template <class T>
    T& MakeLabel(const char* text, Vector2 position = {0, 0}) {
        // At scale 0.5 the 800x200 box is 400x100 view pixels and the font size of 80 comes to 40.
        RectTransform& rt =
            ui_test::MakeElement(world(), *canvas_, "Label", {.5f, .5f}, {.5f, .5f}, position, {800, 200});
        T& label = rt.sceneObject().template AddComponent<T>();
        label.text = text;
        label.fontSize = 80;
        return label;
    }
    UiDrawList Draw() { return world().GetSystem<UiSystem>().BuildDrawList(); }
    // Layouts made by one more frame of drawing.
    uint64_t LayoutsOfAFrame() {
        // The counter is a running total, so the difference across one draw is what means
        // something.
        const uint64_t before = TextLayoutsMade();
        Draw();
        return TextLayoutsMade() - before;
    }
    Canvas* canvas_ = nullptr;
};

TEST_F(TextCacheTest, AFrameInWhichNoLabelChangedLaysNothingOut) {
    MakeLabel<TextLabel>("LEVEL 12");
    MakeLabel<RichTextLabel>("<color=#ff8800>3</color> LEFT", {0, 300}).outline = true;
    // One layout a label: the outline does not cost the rich label a second one.
    EXPECT_EQ(LayoutsOfAFrame(), 2u);
    EXPECT_EQ(LayoutsOfAFrame(), 0u);
    EXPECT_EQ(LayoutsOfAFrame(), 0u);
}

TEST_F(TextCacheTest, WhatMovesGlyphsLaysTheTextOutAgainAndColoursDoNot) {
    auto& label = MakeLabel<RichTextLabel>("LEVEL 1");
    label.outline = true;
    // Spends the first layout here, so that the row for the text is charged with its own change
    // alone.
    Draw();
    struct Change {
        const char* what;
        std::function<void()> apply;
        uint64_t layouts;
    };
    // The changes pile up on one label: the position row runs with the new text, size 60 and the
    // wider outline. A new row has to differ from the state the rows above leave behind, or
    // nothing will have changed.
    const Change changes[] = {
        {"text", [&] { label.text = "LEVEL 2"; }, 1},
        {"font size", [&] { label.fontSize = 60; }, 1},
        {"alignment", [&] { label.alignment = TextAlignment::UpperLeft; }, 1},
        {"outline width", [&] { label.outlineWidth = 8; }, 1},
        {"rectangle",
         [&] {
             label.rectTransform()->sizeDelta = {600, 200};
         },
         1},
        {"position",
         [&] {
             label.rectTransform()->anchoredPosition = {10, 20};
         },
         1},
        {"colour",
         [&] {
             label.color = {1, 0, 0, 1};
         },
         0},
        {"alpha", [&] { label.alpha = 0.5f; }, 0},
        {"outline colour",
         [&] {
             label.outlineColor = {0, 0, 1, 1};
         },
         0},
        {"group alpha", [&] { label.sceneObject().AddComponent<InterfaceGroup>().alpha = 0.5f; }, 0},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(LayoutsOfAFrame(), c.layouts) << c.what;
        // A second, quiet frame shows that the change was taken in once and the cache holds again.
        EXPECT_EQ(LayoutsOfAFrame(), 0u) << "after " << c.what;
    }
}

TEST_F(TextCacheTest, CachedQuadsTakeTheColoursOfTheFrame) {
    auto& label = MakeLabel<RichTextLabel>("A<color=#00ff00>B</color>");
    label.outline = true;
    label.outlineColor = {0, 0, 0, 1};
    // Fills the cache with the old colours; without this draw the next one would lay out afresh
    // and prove nothing about cached quads.
    Draw();
    label.color = {1, 0, 0, 1};
    label.alpha = 0.5f;
    label.outlineColor = {0, 0, 1, 1};
    UiDrawList list = Draw();
    ASSERT_EQ(list.size(), 4u) << "two outline quads, then A and B";
    EXPECT_EQ(list[0].color, Color(0, 0, 1, 0.5f));
    EXPECT_EQ(list[1].color, Color(0, 0, 1, 0.5f));
    EXPECT_EQ(list[2].color, Color(1, 0, 0, 0.5f)) << "A takes the label's colour";
    // The span sets the hue, but the label's alpha still applies: 1 * 0.5.
    EXPECT_EQ(list[3].color, Color(0, 1, 0, 0.5f)) << "B keeps its span's colour";
    label.alpha = 0.0f;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(TextCacheTest, KerningIsTheFontsAndTheSameEveryTime) {
    Font& font = Font::Default();
    const float first = font.Kerning('A', 'V', 64);
    EXPECT_LT(first, 0.0f) << "A and V tuck together";
    // Compared exactly, since asking again must give the very same number.
    EXPECT_EQ(font.Kerning('A', 'V', 64), first);
    EXPECT_FLOAT_EQ(font.Kerning('A', 'V', 32), first / 2) << "kerning scales with the size";
    EXPECT_EQ(font.Kerning('H', 'H', 64), 0.0f);
}

TEST_F(TextCacheTest, GlyphPagesHoldOneBytePerPixelAndUnusedOnesAreFreed) {
    Font& font = Font::Default();
    auto& label = MakeLabel<TextLabel>("FREED");
    label.fontSize = 142;  // 71 view pixels: an atlas no other test here uses
    Batch2D batch;
    UiSystem& ui = world().GetSystem<UiSystem>();
    // Draws the label once so that its atlas exists before the counts are taken.
    ui.Record(batch);
    const int atlases = font.atlasCount();
    const uint64_t generation = font.atlasGeneration();
    // The bound allows two pages for each atlas.
    EXPECT_LE(font.pageBytes(),
              static_cast<size_t>(atlases) * 2 * GlyphAtlas::kPageSize * GlyphAtlas::kPageSize)
        << "pages of one byte a pixel";
    // While the label is drawn its atlas stays, however long.
    for (uint64_t i = 0; i < Font::kUnusedFrames + 5; ++i) {
        batch.Begin({540, 960});
        ui.Record(batch);
    }
    EXPECT_EQ(font.atlasCount(), atlases);
    EXPECT_EQ(font.atlasGeneration(), generation);
    // Once nothing draws at that size, its pages go, and a label shown again lays itself out anew.
    label.SetEnabled(false);
    for (uint64_t i = 0; i < Font::kUnusedFrames + 2; ++i) {
        batch.Begin({540, 960});
        ui.Record(batch);
    }
    // Less than, not one fewer: the font is shared, and other sizes may fall out of use during the
    // same frames.
    EXPECT_LT(font.atlasCount(), atlases);
    EXPECT_GT(font.atlasGeneration(), generation);
    label.SetEnabled(true);
    // Neither text nor size has changed since the label was last drawn; its old layout is of no
    // use because the glyph pages it pointed into were freed.
    EXPECT_EQ(LayoutsOfAFrame(), 1u);
    UiDrawList list = Draw();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(list[0].texture);
}

TEST_F(TextCacheTest, ComponentsAddedOrRemovedLaterAreSeenTheNextFrame) {
    RectTransform& rt =
        ui_test::MakeElement(world(), *canvas_, "Panel", {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
    // Draws before there is an image, so the object has already been looked up once and found to
    // have nothing to show.
    EXPECT_TRUE(Draw().empty());
    auto& image = rt.sceneObject().AddComponent<Image>();
    EXPECT_EQ(Draw().size(), 1u);
    auto& group = rt.sceneObject().AddComponent<InterfaceGroup>();
    group.alpha = 0.25f;
    ASSERT_EQ(Draw().size(), 1u);
    EXPECT_FLOAT_EQ(Draw()[0].color.a, 0.25f);
    world().Destroy(image);
    // A frame is stepped between Destroy and the check; the test says nothing about a draw before
    // that.
    StepFrames(1);
    EXPECT_TRUE(Draw().empty());
    // A canvas made later draws too, after the first at the same sort order.
    Canvas& later = ui_test::MakeCanvas(world());
    ui_test::MakeElement(world(), later, "Late", {.5f, .5f}, {.5f, .5f}, {0, 0}, {50, 50})
        .sceneObject()
        .AddComponent<Image>()
        .color = {0, 1, 0, 1};
    // Added after the green image yet drawn before it: the order of the canvases decides, not the
    // order in which images were made. The group is still on this object, hence the alpha of 0.25
    // below.
    rt.sceneObject().AddComponent<Image>().color = {1, 0, 0, 1};
    UiDrawList list = Draw();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].color, Color(1, 0, 0, 0.25f));
    EXPECT_EQ(list[1].color, Color(0, 1, 0, 1));
}

}  // namespace
