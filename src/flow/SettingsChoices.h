#pragma once
// Two small controls of the pause and settings cards. PauseControl stops game
// time while the pause card is up and gives it back on resume (only its own 0:
// a scale someone else set meanwhile stands). QualityChoice steps the drawing
// quality low, medium, high and round again: it stores the choice in the
// preference "quality", shows its name and gives it to the drawing at once (the
// shadows change now; multisampling, which the window's framebuffer holds, at
// the next start).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/TextLabel.h"

namespace bulwark::flow {

class PauseControl : public engine::Behaviour {
public:
    /// Time scale 0 (remembering the scale it replaces); nothing when already paused by it.
    void Pause();
    /// The remembered scale back, when the scale is still its 0.
    void Resume();
    bool paused() const { return paused_; }

private:
    bool paused_ = false;
    float saved_ = 1.0f;
};

class QualityChoice : public engine::Behaviour {
public:
    /// The preference that holds the choice: 0 low, 1 medium, 2 high.
    static constexpr const char* kPreference = "quality";
    /// Shows the level's name ("LOW", "MEDIUM", "HIGH").
    engine::Ref<engine::TextLabel> label;

    /// The next level, stored and applied.
    void Next();
    /// The level in use: the stored one, or the drawing's present one when none is stored.
    int level() const;

protected:
    void OnEnable() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace bulwark::flow
