/*
 * Answers from the current event system's selection, checking first that there is such a system.
 */
#include "ui/UIUtils.h"

#include "platform/ui/EventSystem.h"

namespace bulwark::ui {

bool UIUtils::IsPointerOverUIElement() {
    const engine::EventSystem* events = engine::EventSystem::current();
    return events && events->HasSelection();
}

}  // namespace bulwark::ui
