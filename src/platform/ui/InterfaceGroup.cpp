/*
 * Works out the fade and switches that apply to an object by folding in the enabled groups on it
 * and on each ancestor. Multiplying and and-ing give the same result in either direction, so At
 * can climb from the object while other callers may use Under to descend.
 */
#include "platform/ui/InterfaceGroup.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace engine {

InterfaceGroup::Effect InterfaceGroup::Effect::Under(const SceneObject& object) const {
    Effect e = *this;
    for (const InterfaceGroup* g : object.GetComponents<InterfaceGroup>()) {
        if (g->enabled()) {
            // Two nested groups at 0.5 leave 0.25.
            e.alpha *= g->alpha > 0.0f ? std::min(g->alpha, 1.0f) : 0.0f;  // NaN counts as 0
            e.interactable = e.interactable && g->interactable;
            e.blocksPointer = e.blocksPointer && g->blocksPointer;
        }
    }
    return e;
}

InterfaceGroup::Effect InterfaceGroup::At(const SceneObject& object) {
    Effect e;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        e = e.Under(t->sceneObject());
    }
    return e;
}

}  // namespace engine
