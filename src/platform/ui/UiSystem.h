#pragma once
// The interface layer's part of the frame: it walks the canvases in drawing
// order, answers which graphic lies under a point, and records the frame's
// quads into the drawing layer's 2D batch as an overlay over the scene. The
// view size is the drawing layer's screen size.
//
// Canvases and event systems register themselves when created, so that a frame
// never searches the whole world for them; the interface components of each
// object visited are remembered from frame to frame (and looked up again when
// the object's components change), and each element's rectangle is placed
// once, from its parent's, as the walk goes down.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/math/Vector.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Batch2D;
class Canvas;
class EventSystem;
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

    /// A graphic with what the interface groups over it make of it, and where it is.
    struct PlacedGraphic {
        Graphic* graphic = nullptr;
        InterfaceGroup::Effect groups;
        RectTransform::Layout layout;  ///< its rectangle in canvas units, as RectTransform::ComputeLayout
        float scaleFactor = 1.0f;      ///< view pixels per canvas unit (its outermost canvas's)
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
    /// Records the quads into `batch` (a drawn frame: fonts free glyph pages no text used for a while).
    void Record(Batch2D& batch);

    /// Routes the pointer, just sampled, through the current event system.
    void OnSampleInput() override;

    // ---- Registration (by the components themselves) ----
    /// A canvas made in this world; it is drawn while it lives, is active and enabled.
    void RegisterCanvas(Canvas& canvas, uint64_t creationOrder);
    /// An event system made in this world.
    void RegisterEventSystem(EventSystem& events, uint64_t creationOrder);
    /// The first active, enabled event system in creation order, or nullptr.
    EventSystem* CurrentEventSystem() const;

    /// The current world's interface system.
    static UiSystem& Current() { return World::Current().GetSystem<UiSystem>(); }

private:
    // The interface components of one object, remembered while its components stay the same.
    struct ObjectParts {
        uint64_t signature = 0;  // of the object's live components (ids), to notice any change
        uint64_t lastWalk = 0;
        Ref<Canvas> canvas;
        Ref<RectTransform> rect;
        std::vector<Ref<Graphic>> graphics;
        std::vector<Ref<InterfaceGroup>> groups;
    };
    template <class T>
    struct Registered {
        Ref<T> component;
        uint64_t creationOrder = 0;
    };

    const ObjectParts& PartsOf(const SceneObject& object) const;
    InterfaceGroup::Effect Under(const InterfaceGroup::Effect& above, const ObjectParts& parts) const;
    bool HasCanvasAbove(const SceneObject& object) const;
    void Collect(const SceneObject& object, InterfaceGroup::Effect groups, const RectTransform::Layout& area,
                 const RectTransform::Layout& view, float scaleFactor, std::vector<PlacedGraphic>& out) const;
    void ForgetUnvisited() const;

    World& world_;
    RenderWorld& render_;
    int overlay_ = 0;
    std::vector<Registered<Canvas>> canvases_;
    std::vector<Registered<EventSystem>> eventSystems_;
    mutable std::unordered_map<uint64_t, ObjectParts> parts_;  // by object id
    mutable uint64_t walks_ = 0;
    mutable size_t visited_ = 0;
    UiDrawList scratch_;
};

}  // namespace engine
