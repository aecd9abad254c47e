#pragma once
// The hint for the first touch: a hand image glides along a Lissajous path and
// a text label pulses, until the player first presses the screen; then the
// hint hides itself for good.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace bulwark::combat {

class HandGesture : public engine::Behaviour {
public:
    /// Alpha the text pulses down to, and the seconds of each half of the pulse.
    static constexpr float kPulseAlpha = 0.5f;
    static constexpr float kPulseSeconds = 1.0f;

    /// The hand's anchored position at game time `seconds`:
    /// (_radiusCos cos(_rateCos t), _radiusSin sin(_rateSin t)) + _offset, in interface units.
    engine::Vector2 HandPosition(double seconds) const;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    friend void RegisterCombatTypes();

    /// The pulsing hint text (authored, required).
    engine::Ref<engine::TextLabel> _dragText;
    /// The hand (authored, required; it has a layout rectangle).
    engine::Ref<engine::Image> _handImage;
    /// The hand's layout rectangle, found at creation.
    engine::Ref<engine::RectTransform> _handRect;
    /// Horizontal and vertical amplitudes of the path, interface units.
    float _radiusCos = 0.0f;
    float _radiusSin = 0.0f;
    /// Angular rates of the horizontal and vertical motion, radians per second.
    float _rateCos = 0.0f;
    float _rateSin = 0.0f;
    /// Centre of the path, interface units.
    engine::Vector2 _offset{};
    /// The figure-of-eight picture shown with the hint (authored, required).
    engine::Ref<engine::Image> _infinityImage;
};

}  // namespace bulwark::combat
