#pragma once
// The frame-time overlay: a small panel in the top-left corner of the view with the frames per second,
// the latest and the worst frame of the last seconds, and a graph of the last seconds' frames, one
// column a frame, stacked by phase in the frame profile's colours. It draws over everything else (the
// interface included) through the drawing layer's overlays, with a pixel font of its own so that it costs
// the interface nothing and needs no content. Showing it switches the world's frame profile on; hiding
// it puts the profile back as it was.

#include <string_view>

#include "platform/core/FrameProfile.h"
#include "platform/core/World.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace engine {

class Batch2D;
class RenderWorld;

class ProfileOverlay : public WorldSystem {
public:
    /// Draws after every other overlay (the interface draws at 100).
    static constexpr int kOverlayOrder = 1000;

    explicit ProfileOverlay(World& world);
    ~ProfileOverlay() override;

    void SetVisible(bool visible);
    bool visible() const { return visible_; }
    void Toggle() { SetVisible(!visible_); }

    /// Records the panel into `batch` (sized to the view); nothing while hidden.
    void Record(Batch2D& batch) const;

    /// The colour of a phase in the graph and its legend.
    static Color PhaseColor(ProfilePhase phase);
    /// The top of the graph in milliseconds for frames of at most `worstMs`: the least of 0.1, 0.2, 0.5,
    /// 1, 2, 5 ... milliseconds that holds them.
    static float GraphScaleMs(float worstMs);

    /// Draws `text` (digits, letters shown as capitals, space and . : - / % ( )) in the overlay's pixel
    /// font, 5 by 7 dots of `dot` pixels a character, its top-left corner at `topLeft`. Returns the width
    /// drawn, pixels. Characters it has no shape for are drawn as spaces.
    static float DrawText(Batch2D& batch, Vector2 topLeft, float dot, std::string_view text, Color color);

private:
    World& world_;
    RenderWorld& render_;
    int overlay_ = 0;
    bool visible_ = false;
    bool profileWasOn_ = false;
};

}  // namespace engine
