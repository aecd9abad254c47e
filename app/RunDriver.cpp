#include "RunDriver.h"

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
    if (autopilot_ || tracing_) {
        view = LookAt(world, &GameProbe::Standing);
    }
    last_ = probe_.Sample(world);
    last_.buttons = view.buttons;
    if (autopilot_ && autopilot_->fingerDown()) {
        last_.finger = autopilot_->finger();
    }
    if (tracing_) {
        trace_.Write(last_);
    }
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
