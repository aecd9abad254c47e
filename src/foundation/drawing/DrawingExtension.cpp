/*
 * Changes one property of a renderer or label and leaves its other properties alone. The renderer
 * setters fetch the property block of one material slot, change a single entry and write the block
 * back. The label helpers turn a number into text with ChipsText, either at once or through a
 * tween that formats the label on each update. Both label types share that tween through the
 * AnimateLabel template.
 */
#include "foundation/drawing/DrawingExtension.h"

#include <memory>
#include <utility>

#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"

namespace bulwark::foundation {

namespace Extension {

namespace {

template <class Label>
void AnimateLabel(Label& label, int32_t startValue, int32_t endValue, float duration, Task callback) {
    // The tween's getter, its setter and the update handler all use this one counter after the
    // function has returned, hence the shared pointer.
    auto counter = std::make_shared<int32_t>(startValue);
    // The update goes through a handle because the label may be destroyed before the count ends;
    // the text is then no longer written.
    engine::ObjectHandle<Label> handle(label);
    auto tween = engine::Tweens::To<int>([counter] { return *counter; },
                                         [counter](const int& v) { *counter = v; }, endValue, duration);
    tween->SetTarget(handle.id());
    tween->OnUpdate([counter, handle] {
        if (Label* l = handle.get()) {
            FormatChips(*l, static_cast<float>(*counter));
        }
    });
    if (callback) {
        tween->OnComplete(std::move(callback));
    }
}

}  // namespace

void SetColor(engine::Renderer& renderer, std::string_view name, engine::Color color, int materialIndex) {
    engine::MaterialPropertyBlock block;
    // Starting from the overrides already set on this slot keeps them in the block written back
    // below.
    renderer.GetPropertyBlock(block, materialIndex);
    block.SetColor(name, color);
    renderer.SetPropertyBlock(block, materialIndex);
}

void SetFloat(engine::Renderer& renderer, std::string_view name, float value, int materialIndex) {
    engine::MaterialPropertyBlock block;
    renderer.GetPropertyBlock(block, materialIndex);
    block.SetFloat(name, value);
    renderer.SetPropertyBlock(block, materialIndex);
}

void SetVector(engine::Renderer& renderer, std::string_view name, engine::Vector4 vector, int materialIndex) {
    engine::MaterialPropertyBlock block;
    renderer.GetPropertyBlock(block, materialIndex);
    block.SetVector(name, vector);
    renderer.SetPropertyBlock(block, materialIndex);
}

void SetStartColor(engine::ParticleMain& mainModule, engine::Color color) {
    mainModule.SetStartColor(color);
}

void FormatChips(engine::TextLabel& label, float number) {
    label.text = ChipsText(number);
}
void FormatChips(engine::RichTextLabel& label, float number) {
    label.text = ChipsText(number);
}

void AnimateChips(engine::TextLabel& label, int32_t startValue, int32_t endValue, float duration,
                  Task callback) {
    AnimateLabel(label, startValue, endValue, duration, std::move(callback));
}

void AnimateChips(engine::RichTextLabel& label, int32_t startValue, int32_t endValue, float duration,
                  Task callback) {
    AnimateLabel(label, startValue, endValue, duration, std::move(callback));
}

}  // namespace Extension

}  // namespace bulwark::foundation
