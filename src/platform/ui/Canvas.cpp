#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/ui/UiSystem.h"

namespace engine {

float Canvas::ScaleFor(Vector2 viewPixels, Vector2 reference, float match) {
    if (viewPixels.x <= 0 || viewPixels.y <= 0 || reference.x <= 0 || reference.y <= 0) {
        return 1.0f;
    }
    // Blending the ratios in log space makes a view twice as wide and half as tall keep scale 1 at 0.5.
    float logWidth = std::log2(viewPixels.x / reference.x);
    float logHeight = std::log2(viewPixels.y / reference.y);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, Mathf::Clamp01(match)));
}

float Canvas::scaleFactor() const {
    return ScaleFor(world().GetSystem<UiSystem>().viewSize(), referenceResolution, matchWidthOrHeight);
}

namespace {
uint64_t canvasesMade = 0;
}  // namespace

Canvas::Canvas() : creationOrder_(++canvasesMade) {}

void Canvas::OnCreate() {
    world().GetSystem<UiSystem>().RegisterCanvas(*this, creationOrder_);
}

Vector2 Canvas::size() const {
    return world().GetSystem<UiSystem>().viewSize() / scaleFactor();
}

}  // namespace engine
