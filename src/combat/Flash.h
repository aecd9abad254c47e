#pragma once
// A short glow on everything drawn under an object (a struck shield, a hit
// enemy): each renderer's emission is raised to `color` at once and fades to
// nothing over `seconds` of unscaled time, through property overrides, so the
// shared and tinted materials are left alone. A new flash on the same object
// starts again. It switches itself off when done and waits for the next.

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace bulwark::combat {

class Flash : public engine::Behaviour {
public:
    /// Starts (or restarts) a flash on `object` and the renderers below it, adding the component when the
    /// object has none.
    static void On(engine::SceneObject& object, engine::Color color, float seconds);

    engine::Color color = engine::Color::White();
    float seconds = 0.1f;

protected:
    void OnFrame() override;

private:
    void Apply(float strength);
    double startedAt_ = 0.0;  // unscaled time
};

}  // namespace bulwark::combat
