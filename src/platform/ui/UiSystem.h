#pragma once
// The interface layer's part of the frame: it walks the canvases in drawing
// order, answers which graphic lies under a point, and records the frame's
// quads into the drawing layer's 2D batch as an overlay over the scene. The
// view size is the drawing layer's screen size.

#include <vector>

#include "platform/core/World.h"
#include "platform/math/Vector.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/InterfaceGroup.h"

namespace engine {

class Batch2D;
class Canvas;
class Graphic;
class RenderWorld;

class UiSystem : public WorldSystem {
public:
    /// Interface overlays draw at this order among the drawing layer's overlays.
    static constexpr int kOverlayOrder = 100;

    explicit UiSystem(World& world);
    ~UiSystem() override;

    /// The view size in pixels (the drawing layer's screen size; 540x960 unless set).
    Vector2 viewSize() const;

    /// A graphic with what the interface groups over it make of it.
    struct PlacedGraphic {
        Graphic* graphic = nullptr;
        InterfaceGroup::Effect groups;
    };
    /// Every visible graphic (active, enabled, under an enabled canvas), back to front: canvases by
    /// sortOrder then creation order, each canvas's hierarchy depth-first in child order.
    std::vector<PlacedGraphic> PlacedGraphics() const;
    /// The same graphics without their groups' effect.
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    /// The top-most raycast-target graphic whose rectangle contains `pixel` (view pixels) and whose
    /// groups block the pointer, or nullptr.
    Graphic* Raycast(Vector2 pixel) const;
    /// The quads of every visible graphic, back to front. Each element's local scale (accumulated
    /// through its parents) scales everything it draws about its pivot (text, outlines and corner
    /// radii included), and its groups' alpha multiplies every quad's alpha.
    UiDrawList BuildDrawList() const;
    /// Records the quads into `batch`.
    void Record(Batch2D& batch) const;

    /// Routes the pointer, just sampled, through the current event system.
    void OnSampleInput() override;

    /// The current world's interface system.
    static UiSystem& Current() { return World::Current().GetSystem<UiSystem>(); }

private:
    World& world_;
    RenderWorld& render_;
    int overlay_ = 0;
};

}  // namespace engine
