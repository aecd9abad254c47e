/*
 * Describes the interface layer to the content registry. Each chain opens one type under its
 * authored name, then attaches enum values, fields given as member pointers, or operations given
 * as member functions. The animatable properties go into a separate table first, under their own
 * names such as "Graphic.alpha". The strings are the authored names, independent of the C++
 * identifiers, so a member can be renamed without changing its string.
 */
#include "platform/ui/UiTypes.h"

#include "platform/content/CallbackList.h"
#include "platform/content/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiProperties.h"

namespace engine {

void RegisterUiTypes() {
    UiProperties::Register();
    using content::Types;
    Types()
        .Enum<ImageShape>("ImageShape")
        .Value("Rectangle", ImageShape::Rectangle)
        .Value("RoundedRectangle", ImageShape::RoundedRectangle);
    // A new alignment needs a line here as well as an enumerator. The enumerators' numbers are
    // authored values too, so existing ones must keep theirs: MiddleCenter stays 4.
    Types()
        .Enum<TextAlignment>("TextAlignment")
        .Value("UpperLeft", TextAlignment::UpperLeft)
        .Value("UpperCenter", TextAlignment::UpperCenter)
        .Value("UpperRight", TextAlignment::UpperRight)
        .Value("MiddleLeft", TextAlignment::MiddleLeft)
        .Value("MiddleCenter", TextAlignment::MiddleCenter)
        .Value("MiddleRight", TextAlignment::MiddleRight)
        .Value("LowerLeft", TextAlignment::LowerLeft)
        .Value("LowerCenter", TextAlignment::LowerCenter)
        .Value("LowerRight", TextAlignment::LowerRight);

    // The path is the only registered field. The picture itself is read from it in OnLoaded, which
    // runs once the fields are set, so a texture given through SetTexture is not described here.
    Types().Asset<Sprite>("Sprite", "Interface/Sprite", "New Sprite").Field("file", &Sprite::file);

    Types()
        .Component<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortOrder", &Canvas::sortOrder);
    Types()
        .Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    // The image and label chains below list their own fields and do not repeat these two. Both
    // label constructors turn raycastTarget off, so a label blocks the pointer only where it is
    // switched on afterwards.
    Types()
        .Component<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    Types()
        .Component<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("shape", &Image::shape)
        .Field("cornerRadius", &Image::cornerRadius);
    Types()
        .Component<TextLabel>("TextLabel")
        .Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Field("alignment", &TextLabel::alignment)
        .Operation("SetText", &TextLabel::SetText);
    Types()
        .Component<RichTextLabel>("RichTextLabel")
        .Field("text", &RichTextLabel::text)
        .Field("alpha", &RichTextLabel::alpha)
        .Field("fontSize", &RichTextLabel::fontSize)
        .Field("alignment", &RichTextLabel::alignment)
        .Field("outline", &RichTextLabel::outline)
        .Field("outlineColor", &RichTextLabel::outlineColor)
        .Field("outlineWidth", &RichTextLabel::outlineWidth)
        .Operation("SetText", &RichTextLabel::SetText);
    Types()
        .Component<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("pressedTint", &Button::pressedTint)
        .Operation("Click", &Button::Click)
        .Operation("SetInteractable", &Button::SetInteractable);
    // Range follows alpha directly because it qualifies the field named just before it; a field
    // inserted between them would take the 0 to 1 bound instead.
    Types()
        .Component<InterfaceGroup>("InterfaceGroup")
        .Field("alpha", &InterfaceGroup::alpha)
        .Range(0, 1)
        .Field("interactable", &InterfaceGroup::interactable)
        .Field("blocksPointer", &InterfaceGroup::blocksPointer)
        .Operation("SetAlpha", &InterfaceGroup::SetAlpha)
        .Operation("SetInteractable", &InterfaceGroup::SetInteractable)
        .Operation("SetBlocksPointer", &InterfaceGroup::SetBlocksPointer);
    // Has no fields to author; the entry makes the type known by name.
    Types().Component<EventSystem>("EventSystem");
}

}  // namespace engine
