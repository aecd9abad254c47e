#include "platform/ui/TextLabel.h"

namespace engine {

void TextLabel::Populate(UiDrawList&, const Rect&, float) {}
void RichTextLabel::Populate(UiDrawList&, const Rect&, float) {}

}  // namespace engine
