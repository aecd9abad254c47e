/*
 * A profiling panel is drawn in the top-left corner of the view: frame figures, a stacked graph of
 * recent frames and a colour legend. The constructor registers a drawing callback with the render
 * world and the destructor removes it, while SetVisible decides whether the callback draws and
 * whether the profile is enabled. Record only reads the profile, finds the graph's scale first and
 * then lays the panel out from top to bottom. Text is built from filled rectangles out of a small
 * built-in dot font, so it goes through the same batch calls as the graph.
 */
#include "platform/render/ProfileOverlay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/math/Rect.h"
#include "platform/render/Batch2D.h"
#include "platform/render/RenderWorld.h"

namespace engine {

namespace {

// A character of the pixel font: seven rows of five dots, top row first, the leftmost dot the highest bit.
struct PixelGlyph {
    // Letters are stored as capitals only, because FindGlyph raises its input to upper case before
    // comparing.
    char c;
    std::array<uint8_t, 7> rows;
};

// clang-format off
constexpr PixelGlyph kGlyphs[] = {
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'/', {0b00000, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b00000}},
    {'%', {0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011}},
    {'(', {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010}},
    {')', {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000}},
};
// clang-format on

constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 7;
// The extra dot is the blank column between neighbouring characters.
constexpr int kAdvanceDots = kGlyphColumns + 1;

// Returns a pointer into the constant table, or null for a character it lacks, the space included.
// DrawText leaves a blank cell for those.
const PixelGlyph* FindGlyph(char c) {
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char may hold.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const PixelGlyph& g : kGlyphs) {
        if (g.c == c) {
            return &g;
        }
    }
    return nullptr;
}

// The legend's names, short enough for two columns.
const char* LegendName(ProfilePhase phase) {
    // Names have at most nine letters. With the swatch in front, that takes 116 of the 120 units
    // in a legend column, so a longer name would run into the next column or out of the panel.
    switch (phase) {
        case ProfilePhase::Input:
            return "INPUT";
        case ProfilePhase::Physics:
            return "PHYSICS";
        case ProfilePhase::Navigation:
            return "NAVIGATE";
        case ProfilePhase::Behaviours:
            return "BEHAVIOUR";
        case ProfilePhase::Routines:
            return "ROUTINES";
        case ProfilePhase::Tweens:
            return "TWEENS";
        case ProfilePhase::Animation:
            return "ANIMATION";
        case ProfilePhase::Destroys:
            return "DESTROYS";
        case ProfilePhase::SceneLoads:
            return "LOADS";
        case ProfilePhase::Interface:
            return "INTERFACE";
        case ProfilePhase::Drawing:
            return "DRAWING";
    }
    return "";
}

constexpr float kFrameBudgetMs = 1000.0f / 60.0f;

// Milliseconds in at most four characters before the point's digits run out: 0.25, 12.5, 250.
void FormatMs(char (&out)[16], float ms) {
    // Precision falls as the value grows, so the text keeps about the same width: 16.67 is printed
    // as 16.7. The buffer is passed as a reference to an array, which lets sizeof below give its
    // 16 bytes and not the size of a pointer.
    const char* format = ms < 10.0f ? "%.2f" : ms < 100.0f ? "%.1f" : "%.0f";
    std::snprintf(out, sizeof out, format, static_cast<double>(ms));
}

}  // namespace

ProfileOverlay::ProfileOverlay(World& world) : world_(world), render_(world.GetSystem<RenderWorld>()) {
    // The callback holds this object's address, so the overlay must stay registered no longer than
    // the object lives. The destructor sees to that.
    overlay_ = render_.AddOverlay([this](Batch2D& batch) { Record(batch); }, kOverlayOrder);
}

// The drawing layer was made first (in the constructor above), so it is still there.
ProfileOverlay::~ProfileOverlay() {
    render_.RemoveOverlay(overlay_);
}

void ProfileOverlay::SetVisible(bool visible) {
    // Without this test a second call to show the panel would save the already enabled state in
    // profileWasOn_, and hiding it would then leave the profile running.
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    FrameProfile& profile = world_.profile();
    if (visible) {
        // The former state is saved before enabling, so that hiding the panel does not switch off
        // a profile that was already on.
        profileWasOn_ = profile.enabled();
        profile.SetEnabled(true);
    } else {
        profile.SetEnabled(profileWasOn_);
    }
}

Color ProfileOverlay::PhaseColor(ProfilePhase phase) {
    switch (phase) {
        case ProfilePhase::Input:
            return {0.60f, 0.60f, 0.60f};
        case ProfilePhase::Physics:
            return {1.00f, 0.55f, 0.10f};
        case ProfilePhase::Navigation:
            return {0.25f, 0.80f, 0.30f};
        case ProfilePhase::Behaviours:
            return {0.25f, 0.50f, 1.00f};
        case ProfilePhase::Routines:
            return {0.30f, 0.90f, 0.90f};
        case ProfilePhase::Tweens:
            return {0.95f, 0.35f, 0.85f};
        case ProfilePhase::Animation:
            return {0.95f, 0.90f, 0.25f};
        case ProfilePhase::Destroys:
            return {0.95f, 0.25f, 0.25f};
        case ProfilePhase::SceneLoads:
            return {0.55f, 0.35f, 0.20f};
        case ProfilePhase::Interface:
            return {0.95f, 0.95f, 0.95f};
        case ProfilePhase::Drawing:
            return {0.65f, 0.45f, 0.95f};
    }
    return Color::White();
}

// Picks the first step of the series 0.1, 0.2, 0.5, 1, 2, 5 and so on that is not below the worst
// frame: 7.3 gives 10 and 16.9 gives 20. Coarse steps keep the scale from shifting with every
// small change. An empty history gives 0.1, so the result is above zero and Record can divide by
// it.
float ProfileOverlay::GraphScaleMs(float worstMs) {
    float scale = 0.1f;
    constexpr float kSteps[] = {1.0f, 2.0f, 5.0f};
    for (float decade = 0.1f; decade < 1e5f; decade *= 10.0f) {
        for (float step : kSteps) {
            scale = decade * step;
            if (worstMs <= scale) {
                return scale;
            }
        }
    }
    // Reached when the worst time exceeds the largest step, 50000 ms. Record then clips the
    // columns at the top of the graph.
    return scale;
}

// Draws downwards from topLeft and returns the width advanced, including the blank column after
// the last character: three characters at a dot of 2 give 36.
float ProfileOverlay::DrawText(Batch2D& batch, Vector2 topLeft, float dot, std::string_view text,
                               Color color) {
    float x = topLeft.x;
    for (char c : text) {
        if (const PixelGlyph* g = FindGlyph(c)) {
            for (int row = 0; row < kGlyphRows; ++row) {
                // Rectangles are placed by their lower edge and y grows upwards, hence row + 1 for
                // the bottom of this row.
                const float y = topLeft.y - static_cast<float>(row + 1) * dot;
                // One quad per run of lit dots in the row.
                for (int col = 0; col < kGlyphColumns;) {
                    // Column 0 tests bit 4 and column 4 tests bit 0.
                    if (!(g->rows[static_cast<size_t>(row)] & (1u << (kGlyphColumns - 1 - col)))) {
                        ++col;
                        continue;
                    }
                    // Extends the run to the first unlit dot: a row of 0b11011 becomes two
                    // rectangles, each two dots wide.
                    int end = col;
                    while (end < kGlyphColumns &&
                           (g->rows[static_cast<size_t>(row)] & (1u << (kGlyphColumns - 1 - end)))) {
                        ++end;
                    }
                    batch.DrawRect(
                        {x + static_cast<float>(col) * dot, y, static_cast<float>(end - col) * dot, dot},
                        color);
                    // The dot at col was lit, so end is at least one further on and the loop makes
                    // progress.
                    col = end;
                }
            }
        }
        // This stands outside the glyph test so that spaces and unknown characters still take up a
        // full cell.
        x += kAdvanceDots * dot;
    }
    return x - topLeft.x;
}

void ProfileOverlay::Record(Batch2D& batch) const {
    // The callback remains registered while the panel is hidden, so the check has to be made here.
    if (!visible_) {
        return;
    }
    const FrameProfile& profile = world_.profile();
    const Vector2 view = batch.size();
    // Whole pixels a unit, so the font's dots stay sharp: one unit a pixel up to a 960-pixel-high view.
    const float u = std::max(1.0f, std::floor(view.y / 960.0f));
    // All sizes from here on are multiples of u, so a view 2160 pixels high, where u is 2, shows
    // the whole panel at double size.
    const float margin = 8 * u;
    const float pad = 6 * u;
    const float dot = 2 * u;
    const float line = (kGlyphRows + 2) * dot;
    const float graphWidth = 240 * u;  // one pixel a frame of the history
    const float graphHeight = 72 * u;
    const float legendLine = (kGlyphRows + 1) * dot;
    // Rounds up, so an odd number of phases puts the extra one in the left column: eleven would
    // make six rows and leave five on the right.
    const int legendRows = (kProfilePhaseCount + 1) / 2;
    const float width = graphWidth + 2 * pad;
    // This sum must match the steps that y takes below: padding at the top and bottom, two lines
    // of text, the graph, a gap and the legend rows. Anything added to the panel has to be counted
    // here too, or it falls outside the background.
    const float height = 2 * pad + 2 * line + graphHeight + pad + legendRows * legendLine;
    const float left = margin;
    const float top = view.y - margin;
    batch.DrawRect({left, top - height, width, height}, {0.0f, 0.0f, 0.0f, 0.65f});

    // The figures: frames per second, the latest frame and the worst of the history.
    float worstMs = 0.0f;
    for (int i = 0; i < profile.historySize(); ++i) {
        // Index 0 is the newest frame, and higher indices go back in time.
        worstMs = std::max(worstMs, profile.History(i).totalMs);
    }
    const float latestMs = profile.historySize() > 0 ? profile.History(0).totalMs : 0.0f;
    const float scaleMs = GraphScaleMs(worstMs);
    char text[64];
    const double fps = profile.FramesPerSecond();
    if (fps > 0.0) {
        std::snprintf(text, sizeof text, "%.0f FPS", fps);
    } else {
        std::snprintf(text, sizeof text, "-- FPS");
    }
    const Color white = Color::White();
    float y = top - pad;
    DrawText(batch, {left + pad, y}, dot, text, white);
    // The %g format drops needless zeros, giving "TOP 20 MS" or "TOP 0.5 MS".
    std::snprintf(text, sizeof text, "TOP %g MS", static_cast<double>(scaleMs));
    // Measures the text just written so that it can end at the graph's right edge. The blank
    // column after the last character is taken off: nine characters at a dot of 2 are 9 * 12 - 2 =
    // 106 wide.
    const float scaleWidth = static_cast<float>(std::string_view(text).size()) * kAdvanceDots * dot - dot;
    DrawText(batch, {left + pad + graphWidth - scaleWidth, y}, dot, text, {0.75f, 0.75f, 0.75f});
    y -= line;
    char latest[16];
    char worst[16];
    FormatMs(latest, latestMs);
    FormatMs(worst, worstMs);
    std::snprintf(text, sizeof text, "NOW %s MAX %s MS", latest, worst);
    DrawText(batch, {left + pad, y}, dot, text, white);
    y -= line;

    // The graph: one column a frame, the newest on the right, each stacked in phase order.
    const Rect graph{left + pad, y - graphHeight, graphWidth, graphHeight};
    batch.DrawRect(graph, {0.15f, 0.15f, 0.15f, 0.8f});
    // The width comes from the history's full capacity and not from the frames recorded so far, so
    // a short history fills only the right part of the graph.
    const float column = graphWidth / FrameProfile::kHistoryFrames;
    // At a scale of 20 ms and a height of 72 pixels, one millisecond is 3.6 pixels tall.
    const float pixelsPerMs = graphHeight / scaleMs;
    for (int ago = 0; ago < profile.historySize(); ++ago) {
        const FrameProfile::Sample& sample = profile.History(ago);
        const float x = graph.x + graph.width - static_cast<float>(ago + 1) * column;
        float bottom = graph.y;
        // The loop stops once the column is full, and each piece is cut to the room left, so
        // nothing is drawn above the graph.
        for (int p = 0; p < kProfilePhaseCount && bottom < graph.y + graph.height; ++p) {
            const float h =
                std::min(sample.ms[static_cast<size_t>(p)] * pixelsPerMs, graph.y + graph.height - bottom);
            // Slivers too thin to see cost no rectangle. They do not raise bottom either, so the
            // next phase sits directly on the last one drawn.
            if (h > 0.05f) {
                batch.DrawRect({x, bottom, column, h}, PhaseColor(static_cast<ProfilePhase>(p)));
                bottom += h;
            }
        }
    }
    // With a 20 ms scale the line sits 60 pixels up in a graph 72 pixels high. With a 10 ms scale
    // it would lie above the graph, so it is left out.
    if (kFrameBudgetMs <= scaleMs) {  // where a frame of a 60 Hz display must end
        batch.DrawRect({graph.x, graph.y + kFrameBudgetMs * pixelsPerMs, graph.width, u},
                       {1.0f, 1.0f, 1.0f, 0.5f});
    }
    y = graph.y - pad;

    // The legend, two columns.
    for (int p = 0; p < kProfilePhaseCount; ++p) {
        const auto phase = static_cast<ProfilePhase>(p);
        // Integer division picks the column and the remainder picks the row, filling the left
        // column first: with six rows, phase 7 goes to the second column, second row.
        const float x = left + pad + static_cast<float>(p / legendRows) * (graphWidth / 2);
        const float rowTop = y - static_cast<float>(p % legendRows) * legendLine;
        batch.DrawRect({x, rowTop - kGlyphRows * dot, 4 * dot, kGlyphRows * dot}, PhaseColor(phase));
        // The swatch is four dots wide, so starting at five leaves a gap of one dot before the
        // name.
        DrawText(batch, {x + 5 * dot, rowTop}, dot, LegendName(phase), white);
    }
}

}  // namespace engine
