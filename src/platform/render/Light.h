#pragma once
// The sun of a scene: one directional light, shining along its object's
// forward axis. The first active, enabled light is the one that is drawn.

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace engine {

class Light : public Behaviour {
public:
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    /// Brightness multiplier, 0..8.
    float intensity = 1.0f;
    /// Casts shadows from the shadow map.
    bool shadows = true;
    /// How dark shadows are, 0 (none) to 1 (no light at all in shadow).
    float shadowStrength = 0.7f;

protected:
    void OnCreate() override;
};

}  // namespace engine
