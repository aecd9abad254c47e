/*
 * Finds a graphic's layout rectangle by a fresh component lookup on each call.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return sceneObject().GetComponent<RectTransform>();
}

}  // namespace engine
