#pragma once
// The base of every visible interface element (images, labels). A graphic
// needs a RectTransform on its scene object and draws inside its rectangle.

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/ui/DrawList.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
public:
    /// Tint, each channel 0..1; alpha 0 is invisible.
    Color color = Color::White();
    /// Whether pointer presses can land on this graphic (and so block what lies under it).
    bool raycastTarget = true;

    void SetColor(Color value) { color = value; }
    /// Sets only the colour's alpha, 0..1.
    void SetAlpha(float value) { color.a = value; }

    /// The layout rectangle of this graphic's object, or nullptr when it has none.
    RectTransform* rectTransform() const;
    /// A tint applied on top of `color` when drawing, owned by whatever presses the graphic (a button while
    /// it is held); it never changes `color`, so colour tweens and presses do not fight.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color tint) { stateTint_ = tint; }

    /// Appends this graphic's quads for its rectangle `pixels` at `scaleFactor` view pixels per canvas unit.
    virtual void Populate(UiDrawList& out, const Rect& pixels, float scaleFactor) = 0;

private:
    Color stateTint_ = Color::White();
};

}  // namespace engine
