#pragma once
// An on/off switch for one stored integer preference (haptics now; sound and
// music use the same switch): on is the stored value 1, anything else is off,
// and a preference never stored reads as its default. The switch shows the
// stored value whenever it is enabled and after every change, through an
// optional label, an optional tinted graphic and an optional knob that slides
// between two places; Toggle (bound to a button) flips and stores it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace bulwark::ui {

class PreferenceToggle : public engine::Behaviour {
public:
    /// The stored preference's name, such as "haptic"; required.
    std::string preference;
    /// The value read while nothing is stored (1 on, 0 off).
    int defaultValue = 1;

    /// Optional: shows onText or offText.
    engine::Ref<engine::TextLabel> label;
    std::string onText = "ON";
    std::string offText = "OFF";
    /// Optional: tinted onColor or offColor (the switch's track).
    engine::Ref<engine::Graphic> indicator;
    engine::Color onColor{0.25f, 0.75f, 0.35f, 1.0f};
    engine::Color offColor{0.55f, 0.57f, 0.62f, 1.0f};
    /// Optional: moved to knobOn or knobOff (anchored positions, canvas units).
    engine::Ref<engine::RectTransform> knob;
    engine::Vector2 knobOn{40.0f, 0.0f};
    engine::Vector2 knobOff{-40.0f, 0.0f};

    /// Whether the stored value (or the default) is 1.
    bool IsOn() const;
    /// Stores 1 or 0 and shows it.
    void SetOn(bool on);
    /// Stores the other value and shows it.
    void Toggle() { SetOn(!IsOn()); }
    /// Shows the stored value.
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
};

}  // namespace bulwark::ui
