/*
 * Computes where an interface element lies by recursing up through its parents' RectTransforms and
 * placing each rectangle inside the one above. Results are not stored here, so each query walks
 * the ancestors again and reflects the current fields. A layout carries the scaled and unscaled
 * rectangles side by side with the accumulated scale, and the public rectangle queries are derived
 * from it.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {

// The outermost canvas at or above `object`: it alone sets the scale and covers the view.
Canvas* RootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (Canvas* c = t->sceneObject().GetComponent<Canvas>()) {
            // The walk goes on after a hit, so a canvas higher up replaces a nearer one.
            root = c;
        }
    }
    return root;
}

// The rectangle that layouts start from: the outermost canvas's size, or the view size when there
// is no canvas, at scale 1 with its corner at the origin.
RectTransform::Layout ViewLayout(const SceneObject& object) {
    Vector2 size = object.world().GetSystem<UiSystem>().viewSize();
    if (Canvas* c = RootCanvasOf(object)) {
        size = c->size();
    }
    return {Rect(0, 0, size.x, size.y), {1, 1}, Rect(0, 0, size.x, size.y)};
}

}  // namespace

namespace {

// Along one axis, with a parent from 0 to 400, anchors and pivot at 0.5, position 10 and sizeDelta
// 100, the pivot point is 210 and the rectangle runs from 160 to 260. An own scale of 2 makes it
// 110 to 310: the pivot point stays put because the own scale touches only the size.
Rect PlaceRect(const Rect& p, Vector2 parentScale, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
               Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 ownScale) {
    Vector2 cornerMin = p.min() + Vector2::Scale(anchorMin, p.size());
    Vector2 cornerMax = p.min() + Vector2::Scale(anchorMax, p.size());
    // Offsets are authored in the parent's units, so they grow with the parent's accumulated scale.
    Vector2 span = cornerMax - cornerMin;
    Vector2 unscaledSize = span + Vector2::Scale(sizeDelta, parentScale);
    Vector2 reference = cornerMin + Vector2::Scale(span, pivot);
    Vector2 pivotPoint = reference + Vector2::Scale(anchoredPosition, parentScale);
    Vector2 size = Vector2::Scale(unscaledSize, ownScale);
    Vector2 min = pivotPoint - Vector2::Scale(size, pivot);
    return Rect(min.x, min.y, size.x, size.y);
}

}  // namespace

RectTransform::Layout RectTransform::Place(const Layout& parent, Vector2 anchorMin, Vector2 anchorMax,
                                           Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta,
                                           Vector2 ownScale) {
    Layout out;
    out.rect = PlaceRect(parent.rect, parent.scale, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta,
                         ownScale);
    out.scale = Vector2::Scale(parent.scale, ownScale);
    // Repeats the placement from the parent's unscaled rectangle with every scale at 1. Map relies
    // on both rectangles coming from the same fields.
    out.unscaled =
        PlaceRect(parent.unscaled, {1, 1}, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, {1, 1});
    return out;
}

RectTransform::Layout RectTransform::ComputeLayout() const {
    SceneObject& self = sceneObject();
    Transform* parentTransform = transform().parent();
    // A top-level canvas covers the view whatever its own fields say.
    if (self.GetComponent<Canvas>() && RootCanvasOf(self) == self.GetComponent<Canvas>()) {
        // A nested canvas does not pass this test and is placed by its own fields like other
        // elements.
        return ViewLayout(self);
    }
    // Stays in use when the direct parent has no RectTransform, even if an object further up has
    // one.
    Layout parent = ViewLayout(self);
    if (parentTransform) {
        if (auto* p = parentTransform->sceneObject().GetComponent<RectTransform>()) {
            parent = p->ComputeLayout();
        }
    }
    Vector3 s = transform().localScale();
    return Place(parent, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, {s.x, s.y});
}

Rect RectTransform::canvasRect() const {
    Rect r = ComputeLayout().rect;
    // A negative scale mirrors the element; the rectangle it covers is the same.
    if (r.width < 0) {
        // The edge must move before the sign flips: x 300 with width -100 becomes x 200 with width
        // 100.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

// Nested canvases add no scale of their own here.
float RectTransform::scaleFactor() const {
    Canvas* root = RootCanvasOf(sceneObject());
    return root ? root->scaleFactor() : 1.0f;
}

Rect RectTransform::pixelRect() const {
    return canvasRect().Scaled(scaleFactor());
}

Vector2 RectTransform::size() const {
    Layout layout = ComputeLayout();
    Vector3 s = transform().localScale();
    // A scale of 0 on an axis reports size 0 there, which avoids dividing by zero.
    return {s.x != 0 ? layout.rect.width / s.x : 0.0f, s.y != 0 ? layout.rect.height / s.y : 0.0f};
}

Canvas* RectTransform::canvas() const {
    return sceneObject().GetComponentInParent<Canvas>();
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    // Looks at the direct parent only and does not search further up.
    return p ? p->sceneObject().GetComponent<RectTransform>() : nullptr;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // With pivot p the rectangle's min edge moves by anchoredPosition - sizeDelta * p.
    sizeDelta = {-(left + right), -(bottom + top)};
    // With pivot 0.5, left 10 and right 30, sizeDelta.x is -40 and the position is -10. In a
    // parent 400 wide that gives 10 to 370. The pivot is read now, so changing it afterwards
    // shifts the rectangle and the insets no longer hold.
    anchoredPosition = {left + sizeDelta.x * pivot.x, bottom + sizeDelta.y * pivot.y};
}

}  // namespace engine
