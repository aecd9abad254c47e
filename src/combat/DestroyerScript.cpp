/*
 * Schedules the removal once, at start, so changing `destroyTime` afterwards has no effect.
 */
#include "combat/DestroyerScript.h"

#include "platform/core/World.h"

void DestroyerScript::OnStart() {
    world().Destroy(sceneObject(), destroyTime);
}
