/*
 * Ties each property name from the header to accessors on a component class, giving tweens and the
 * animator typed reads and writes by name.
 */
#include "platform/ui/UiProperties.h"

#include <string>

#include "platform/core/AnimatableProperties.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace engine::UiProperties {

void Register() {
    using P = AnimatableProperties;
    P::RegisterField<Graphic>(std::string(kGraphicColor), &Graphic::color);
    // Alpha sits inside color, where no single member pointer from Graphic reaches, hence the
    // getter and setter pair.
    P::Register<Graphic, float>(
        std::string(kGraphicAlpha), [](Graphic& g) { return g.color.a; },
        [](Graphic& g, const float& a) { g.color.a = a; });
    // Separate from color.a: with both at 0.5 the label draws at 0.25.
    P::RegisterField<RichTextLabel>(std::string(kRichTextAlpha), &RichTextLabel::alpha);
    P::RegisterField<InterfaceGroup>(std::string(kGroupAlpha), &InterfaceGroup::alpha);
    P::RegisterField<RectTransform>(std::string(kAnchoredPosition), &RectTransform::anchoredPosition);
    P::RegisterField<RectTransform>(std::string(kSizeDelta), &RectTransform::sizeDelta);
}

}  // namespace engine::UiProperties
