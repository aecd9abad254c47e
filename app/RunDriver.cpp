/*
 * Does the work around each frame: counts outcomes, samples the game, writes the trace and passes
 * the autopilot's events on. Start comes before the first AfterFrame, since it creates the
 * autopilot and opens the trace that AfterFrame tests for. The latest sample is kept and gives
 * Summary its totals.
 */
#include "RunDriver.h"

#include <cstdio>

#include "SceneView.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace app {

bool RunDriver::Start(const Settings& settings, std::string* error) {
    settings_ = settings;
    if (settings.autoplay) {
        autopilot_.emplace(*settings.autoplay, settings.seed);
    }
    if (!settings.traceFile.empty()) {
        if (!trace_.Open(settings.traceFile)) {
            *error = "cannot write the trace " + settings.traceFile;
            return false;
        }
        tracing_ = true;
    }
    return true;
}

bool RunDriver::AfterFrame(engine::World& world) {
    outcomes_.AfterFrame(world);
    SceneView view;
    // Without an autopilot or a trace nobody needs the view, so the look is skipped and the
    // sample's buttons stay empty.
    if (autopilot_ || tracing_) {
        view = LookAt(world, {&GameProbe::Standing, &GameProbe::Bullets});
    }
    last_ = probe_.Sample(world);
    last_.buttons = view.buttons;
    // Taken before Decide runs below, so the trace shows the finger as it was for this frame.
    if (autopilot_ && autopilot_->fingerDown()) {
        last_.finger = autopilot_->finger();
    }
    if (tracing_) {
        trace_.Write(last_);
    }
    // Tested after the trace line, so the last frame is recorded too, and before Decide, so no
    // input is queued for a frame that will not come.
    if (settings_.levels && static_cast<int>(outcomes_.outcomes().size()) >= *settings_.levels) {
        return false;
    }
    if (autopilot_) {
        auto& input = world.GetSystem<engine::InputSystem>();
        for (const engine::PointerEvent& event : autopilot_->Decide(view)) {
            input.Inject(event);
        }
    }
    return true;
}

}  // namespace app

namespace app {

std::string RunDriver::Summary() const {
    std::string text;
    char line[160];
    // One line a level for short runs; long ones (soaks) only get the totals.
    constexpr size_t kListedLevels = 20;
    // The total is part of the condition, so 21 outcomes list no level at all instead of the first
    // 20.
    for (size_t i = 0; i < outcomes_.outcomes().size() && outcomes_.outcomes().size() <= kListedLevels; ++i) {
        const LevelOutcome& o = outcomes_.outcomes()[i];
        std::snprintf(line, sizeof line, "level %d %s after %.1f s\n", o.level, o.won ? "won" : "lost",
                      o.endTime - o.startTime);
        text += line;
    }
    std::snprintf(line, sizeof line,
                  "%d level%s played: %d won, %d lost; %d shots deflected, %d enemies down\n",
                  static_cast<int>(outcomes_.outcomes().size()), outcomes_.outcomes().size() == 1 ? "" : "s",
                  outcomes_.won(), outcomes_.lost(), last_.deflected, last_.killed);
    text += line;
    return text;
}

}  // namespace app
