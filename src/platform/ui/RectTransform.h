#pragma once
// The layout rectangle of an interface element. Its rectangle is placed inside
// the parent element's rectangle (or the canvas, for a top-level element) by
// anchors, a pivot, an anchored position and a size delta:
//
//   anchor corners  = parent.min + anchorMin * parent.size,  parent.min + anchorMax * parent.size
//   size            = (anchor corner max - anchor corner min) + sizeDelta
//   pivot point     = lerp(anchor corners, pivot) + anchoredPosition
//   rect.min        = pivot point - size * pivot
//
// With anchorMin == anchorMax the element has a fixed size (sizeDelta) at a fixed offset from one point
// of its parent; with anchorMin (0,0) and anchorMax (1,1) it stretches with the parent and sizeDelta is
// how much larger than the parent it is. The scene object's local scale (x, y) scales the rectangle about
// its pivot and everything inside it; rotation and z are ignored by the interface layer.

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    /// Lower-left anchor as a fraction of the parent rectangle, each axis 0..1.
    Vector2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor as a fraction of the parent rectangle, each axis 0..1, >= anchorMin.
    Vector2 anchorMax{0.5f, 0.5f};
    /// The point the element is placed and scaled about, as a fraction of its own size (0,0 bottom-left).
    Vector2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from its anchor reference point, in canvas units.
    Vector2 anchoredPosition{0.0f, 0.0f};
    /// Size added to the anchors' span, in canvas units (the full size when both anchors are equal).
    Vector2 sizeDelta{100.0f, 100.0f};

    /// This element's rectangle in canvas units (origin bottom-left of its canvas), scale applied; a
    /// negative scale mirrors the element but the rectangle keeps a positive size.
    Rect canvasRect() const;
    /// This element's rectangle in view pixels (origin bottom-left of the view).
    Rect pixelRect() const;
    /// View pixels per canvas unit: the scale of the outermost canvas above, 1 without a canvas.
    float scaleFactor() const;
    /// This element's unscaled size in canvas units (anchors' span plus sizeDelta).
    Vector2 size() const;

    /// The canvas this element belongs to (its own or the nearest ancestor's), or nullptr.
    Canvas* canvas() const;
    /// The parent element's layout rectangle, or nullptr for a top-level element.
    RectTransform* parentRect() const;

    void SetAnchoredPosition(Vector2 value) { anchoredPosition = value; }
    void SetSizeDelta(Vector2 value) { sizeDelta = value; }
    /// Sets both anchors to one point.
    void SetAnchors(Vector2 point) { anchorMin = anchorMax = point; }
    /// Stretches over the whole parent with the given insets (canvas units) from each edge.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    /// A rectangle with its accumulated scale, in canvas units.
    struct Layout {
        Rect rect;                  ///< scales applied (a negative scale gives a negative width or height)
        Vector2 scale{1.0f, 1.0f};  ///< product of the local scales of this element and those above
        Rect unscaled;              ///< where the rectangle would be if every scale were 1
        /// Where a point `p` drawn for `unscaled` lands once the scales apply.
        Vector2 Map(Vector2 p) const { return rect.min() + Vector2::Scale(p - unscaled.min(), scale); }
    };
    /// Places an element with these fields inside `parent` (pure layout maths; see the file comment).
    static Layout Place(const Layout& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 ownScale);
    Layout ComputeLayout() const;
};

}  // namespace engine
