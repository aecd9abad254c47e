/*
 * Holds no copy of the switch's state: a change goes to the preferences first and is then read
 * back, to update whichever of the three optional parts are set.
 */
#include "ui/PreferenceToggle.h"

#include "platform/core/Preferences.h"

namespace bulwark::ui {

bool PreferenceToggle::IsOn() const {
    return engine::Prefs::GetInt(preference, defaultValue) == 1;
}

void PreferenceToggle::SetOn(bool on) {
    engine::Prefs::SetInt(preference, on ? 1 : 0);
    Refresh();
}

void PreferenceToggle::Refresh() {
    const bool on = IsOn();
    if (engine::TextLabel* text = label.get()) {
        text->text = on ? onText : offText;
    }
    if (engine::Graphic* graphic = indicator.get()) {
        graphic->color = on ? onColor : offColor;
    }
    if (engine::RectTransform* rect = knob.get()) {
        rect->anchoredPosition = on ? knobOn : knobOff;
    }
}

}  // namespace bulwark::ui
