#include "combat/Flash.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace bulwark::combat {

void Flash::On(engine::SceneObject& object, engine::Color color, float seconds) {
    Flash* flash = object.GetComponent<Flash>();
    if (!flash) {
        flash = &object.AddComponent<Flash>();
    }
    flash->SetEnabled(true);
    flash->color = color;
    flash->seconds = seconds > 0.0f ? seconds : 0.01f;
    flash->startedAt_ = object.world().unscaledTime();
    flash->Apply(1.0f);
}

void Flash::OnFrame() {
    const float t = static_cast<float>(world().unscaledTime() - startedAt_) / seconds;
    if (t >= 1.0f) {
        Apply(0.0f);
        SetEnabled(false);  // kept for the next flash on this object
        return;
    }
    Apply(1.0f - t);
}

void Flash::Apply(float strength) {
    // Found again each time: a kill puts new parts under a struck enemy while its flash runs. Setting an
    // override leaves the tree alone, so it is done during the walk.
    sceneObject().VisitHierarchy(false, [&](engine::SceneObject& object) {
        for (const auto& component : object.components()) {
            auto* r = dynamic_cast<engine::Renderer*>(component.get());
            if (!r || r->dying()) {
                continue;
            }
            for (int slot = 0; slot < r->slotCount(); ++slot) {
                if (strength <= 0.0f) {
                    r->RemoveProperty(engine::MaterialProperty::kEmissionColor,
                                      slot);  // other overrides stay
                } else {
                    r->SetPropertyColor(engine::MaterialProperty::kEmissionColor, color * strength, slot);
                }
            }
        }
        return true;
    });
}

}  // namespace bulwark::combat
