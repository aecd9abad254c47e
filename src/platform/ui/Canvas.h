#pragma once
// The root of an interface: a canvas scales its reference resolution to the
// view. Elements under it are laid out in canvas units; one canvas unit is
// scaleFactor() view pixels. The canvas covers the whole view, origin at the
// bottom-left corner, y up.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace engine {

class Canvas : public Behaviour {
public:
    Canvas();

    /// The resolution the interface is authored for, in canvas units (portrait 1080x1920).
    Vector2 referenceResolution{1080.0f, 1920.0f};
    /// 0 scales by the width ratio, 1 by the height ratio; between them the ratios blend logarithmically.
    float matchWidthOrHeight = 0.5f;
    /// Canvases draw in ascending order (later on top); equal orders draw in creation order.
    int sortOrder = 0;

    /// View pixels per canvas unit for the current view size.
    float scaleFactor() const;
    /// The canvas size in canvas units: the view size divided by the scale factor.
    Vector2 size() const;

    /// The scale factor for a view of `viewPixels` (pure maths, for layout and tests).
    static float ScaleFor(Vector2 viewPixels, Vector2 referenceResolution, float matchWidthOrHeight);

protected:
    /// A canvas brings the interface layer into its world and registers with it, so that it is drawn.
    void OnCreate() override;

private:
    uint64_t creationOrder_ = 0;
};

}  // namespace engine
