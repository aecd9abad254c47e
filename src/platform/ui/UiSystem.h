#pragma once
// The interface layer's part of the frame: it knows the view size, walks the
// canvases in drawing order, answers which graphic lies under a point, and
// hands the frame's quads to the drawing layer.

#include <functional>
#include <vector>

#include "platform/core/World.h"
#include "platform/math/Vector.h"
#include "platform/ui/DrawList.h"

namespace engine {

class Canvas;
class Graphic;

class UiSystem : public WorldSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}

    /// The view size in pixels (default 540x960, the portrait window).
    Vector2 viewSize() const { return viewSize_; }
    void SetViewSize(Vector2 pixels) { viewSize_ = pixels; }

    /// Every visible graphic (active, enabled, under an enabled canvas), back to front: canvases by
    /// sortOrder then creation order, each canvas's hierarchy depth-first in child order.
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    /// The top-most raycast-target graphic whose rectangle contains `pixel` (view pixels), or nullptr.
    Graphic* Raycast(Vector2 pixel) const;
    /// The quads of every visible graphic, back to front.
    UiDrawList BuildDrawList() const;

    /// Where the frame's quads go (the drawing layer installs this); unset, OnDraw does nothing.
    using DrawSink = std::function<void(const UiDrawList&, Vector2 viewSize)>;
    void SetDrawSink(DrawSink sink) { drawSink_ = std::move(sink); }
    void OnDraw() override;

    /// The current world's interface system.
    static UiSystem& Current() { return World::Current().GetSystem<UiSystem>(); }

private:
    World& world_;
    Vector2 viewSize_{540.0f, 960.0f};
    DrawSink drawSink_;
};

}  // namespace engine
