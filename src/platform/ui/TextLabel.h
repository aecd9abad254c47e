#pragma once
// Text drawn with the bundled font inside the element's rectangle. Two kinds:
// the plain label (text, colour, size, alignment) and the rich label, which
// adds a separate alpha, an outline and inline colour spans
// ("<color=#ff8800>3</color>"). Neither blocks the pointer unless asked to.

#include <string>

#include "platform/math/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace engine {

class TextLabel : public Graphic {
public:
    TextLabel() { raycastTarget = false; }

    /// UTF-8 text; '\n' breaks a line, and long lines wrap at spaces to fit the rectangle's width.
    std::string text;
    /// Em size in canvas units (> 0).
    float fontSize = 48.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;

    void SetText(std::string value) { text = std::move(value); }
    void Populate(UiDrawList& out, const Rect& pixels, float scaleFactor) override;

private:
    TextCache cache_;
};

class RichTextLabel : public Graphic {
public:
    RichTextLabel() { raycastTarget = false; }

    /// UTF-8 text with optional colour spans: "<color=#RRGGBB>" or "<color=#RRGGBBAA>" up to "</color>".
    std::string text;
    /// Multiplies the colour's alpha (and the outline's), 0..1; tweened to fade the label.
    float alpha = 1.0f;
    /// Em size in canvas units (> 0).
    float fontSize = 48.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    /// Draws a border of `outlineColor` around every glyph.
    bool outline = false;
    Color outlineColor = Color::Black();
    /// Outline thickness in canvas units (>= 0).
    float outlineWidth = 4.0f;

    void SetText(std::string value) { text = std::move(value); }
    void Populate(UiDrawList& out, const Rect& pixels, float scaleFactor) override;

private:
    TextCache cache_;
};

}  // namespace engine
