/*
 * Schedules its object's removal once, reading destroyTime at start.
 */
#include "combat/DestroyerScript.h"

#include "platform/core/World.h"

namespace bulwark::combat {

void DestroyerScript::OnStart() {
    world().Destroy(sceneObject(), destroyTime);
}

}  // namespace bulwark::combat
