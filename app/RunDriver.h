#pragma once
// What drives and watches a run besides the game itself, after every frame:
// the level outcomes (which end a run of `--levels N`), the trace, and the
// autopilot's finger, whose pointer events go to the input system for the
// next frame's sample, as a window's would.

#include <cstdint>
#include <optional>
#include <string>

#include "Autopilot.h"
#include "LevelOutcomes.h"
#include "Trace.h"

namespace engine {
class World;
}

namespace app {

class RunDriver {
public:
    struct Settings {
        std::optional<AutoplayMode> autoplay;  ///< none: nobody touches the game
        uint32_t seed = 1;                     ///< the autopilot's own pauses and jitter
        std::optional<int> levels;             ///< stop after this many outcomes
        std::string traceFile;                 ///< "" writes no trace
    };

    /// Opens the trace; false (with `error`) when it cannot be written.
    bool Start(const Settings& settings, std::string* error);
    /// After a frame: counts outcomes, writes the trace line, lets the autopilot decide. Returns false once
    /// the run should stop: the frame in which the N-th outcome was reported.
    bool AfterFrame(engine::World& world);

    const LevelOutcomes& outcomes() const { return outcomes_; }
    /// What happened, for the end of a run: one line per level outcome, then the totals with the shots
    /// deflected and the enemies brought down.
    std::string Summary() const;
    const FrameSample& lastSample() const { return last_; }
    const Autopilot* autopilot() const { return autopilot_ ? &*autopilot_ : nullptr; }

private:
    Settings settings_;
    LevelOutcomes outcomes_;
    GameProbe probe_;
    FrameSample last_;
    TraceWriter trace_;
    bool tracing_ = false;
    std::optional<Autopilot> autopilot_;
};

}  // namespace app
