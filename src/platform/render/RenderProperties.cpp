/*
 * Binds the renderer colour's name to a getter and a setter that both go through material(), so
 * reading uses the renderer's own instance too.
 */
#include "platform/render/RenderProperties.h"

#include <string>

#include "platform/core/AnimatableProperties.h"
#include "platform/render/Renderer.h"

namespace engine::RenderProperties {

void Register() {
    AnimatableProperties::Register<Renderer, Color>(
        std::string(kRendererColor), [](Renderer& r) { return r.material().color; },
        [](Renderer& r, const Color& c) { r.material().color = c; });
}

}  // namespace engine::RenderProperties
