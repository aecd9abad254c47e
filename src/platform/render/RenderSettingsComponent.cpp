/*
 * Overwrites the render world's settings whole, so the last component applied wins.
 */
#include "platform/render/RenderSettingsComponent.h"

#include "platform/core/World.h"

namespace engine {

void RenderSettingsComponent::Apply() {
    world().GetSystem<RenderWorld>().settings = settings;
}

}  // namespace engine
