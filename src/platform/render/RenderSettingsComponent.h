#pragma once
// Authored scene look. A scene or template that carries this component gives
// the render world its sky, ambient light, fog, shadow and camera-blend
// settings when the component is enabled; the render world's `settings` stay
// the single place the drawing reads them from, so code may still change them
// afterwards.

#include "platform/core/Component.h"
#include "platform/render/RenderWorld.h"

namespace engine {

class RenderSettingsComponent : public Behaviour {
public:
    /// The look to give the render world; defaults as RenderSettings.
    RenderSettings settings;

    /// Copies `settings` into the render world now (also done on every enable).
    void Apply();

protected:
    void OnEnable() override { Apply(); }
};

}  // namespace engine
