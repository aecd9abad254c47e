/*
 * Freezes game time by swapping the world's time scale for 0, and cycles a drawing quality kept in
 * preferences. That preference is the quality's only state: the step and the label both read it
 * through level(), so Next stores before it refreshes.
 */
#include "flow/SettingsChoices.h"

#include "platform/core/Preferences.h"
#include "platform/core/World.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderWorld.h"

namespace bulwark::flow {

void PauseControl::Pause() {
    if (paused_) {
        return;
    }
    // A scale already at 0 is saved as 1, so Resume restarts time instead of leaving it frozen.
    saved_ = world().timeScale() > 0.0f ? world().timeScale() : 1.0f;
    world().SetTimeScale(0.0f);
    paused_ = true;
}

void PauseControl::Resume() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    if (world().timeScale() == 0.0f) {
        world().SetTimeScale(saved_);
    }
}

int QualityChoice::level() const {
    const int stored = engine::Prefs::GetInt(kPreference, static_cast<int>(engine::kDefaultQualityLevel));
    // A stored number outside 0 to 2 reads as the default.
    return stored >= 0 && stored <= 2 ? stored : static_cast<int>(engine::kDefaultQualityLevel);
}

void QualityChoice::Next() {
    // Wraps from 2 to 0.
    const int next = (level() + 1) % 3;
    engine::Prefs::SetInt(kPreference, next);
    world().GetSystem<engine::RenderWorld>().quality =
        engine::QualityPreset(static_cast<engine::QualityLevel>(next));
    Refresh();
}

void QualityChoice::Refresh() {
    if (label) {
        std::string name = engine::QualityLevelName(static_cast<engine::QualityLevel>(level()));
        for (char& c : name) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        label->SetText(name);
    }
}

}  // namespace bulwark::flow
