#include "combat/Flash.h"

#include <type_traits>
#include <variant>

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
    for (engine::Renderer* r : sceneObject().GetComponentsInChildren<engine::Renderer>()) {
        for (int slot = 0; slot < r->slotCount(); ++slot) {
            engine::MaterialPropertyBlock block;
            r->GetPropertyBlock(block, slot);
            if (strength <= 0.0f) {
                // Only our own value goes; other overrides stay.
                engine::MaterialPropertyBlock kept;
                for (const auto& entry : block.values()) {
                    // Named, not a structured binding: the lambda below captures it.
                    const auto& name = entry.first;
                    const auto& value = entry.second;
                    if (name != engine::MaterialProperty::kEmissionColor) {
                        std::visit(
                            [&](const auto& v) {
                                using V = std::decay_t<decltype(v)>;
                                if constexpr (std::is_same_v<V, engine::Color>) {
                                    kept.SetColor(name, v);
                                } else if constexpr (std::is_same_v<V, float>) {
                                    kept.SetFloat(name, v);
                                } else {
                                    kept.SetVector(name, v);
                                }
                            },
                            value);
                    }
                }
                r->SetPropertyBlock(kept, slot);
            } else {
                block.SetColor(engine::MaterialProperty::kEmissionColor, color * strength);
                r->SetPropertyBlock(block, slot);
            }
        }
    }
}

}  // namespace bulwark::combat
