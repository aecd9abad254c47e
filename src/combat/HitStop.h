#pragma once
// A brief slow-down of game time that makes a hit land: a deflection that will
// kill freezes the fight for a few tens of milliseconds, the last kill of a pack
// for a little longer. It owns only the slow-down it asked for: it times itself
// in unscaled seconds and gives the time scale back only while the scale is
// still the one it set. A pause (scale 0) made meanwhile stays a pause; when it
// ends it gives back the slow scale it found, and the hit-stop then ends too.
//
//   {"type": "HitStop"}            one in the game scene; HitStop::Request finds it

#include "platform/core/Component.h"

namespace bulwark::combat {

class HitStop : public engine::Behaviour {
public:
    /// Asks the world's hit-stop (the first one found) for `seconds` unscaled seconds at time scale
    /// `scale` (0..1). Nothing without one. A request during another keeps the slower scale and the later
    /// end.
    static void Request(float seconds, float scale);

    /// Slows time now: the same rules as Request, on this component.
    void Begin(float seconds, float scale);
    /// Whether a slow-down is under way (or waits, past its end, for a pause to end).
    bool active() const { return active_; }

protected:
    void OnFrame() override;
    void OnDisable() override;

private:
    void End();

    bool active_ = false;
    float scale_ = 1.0f;      // the scale this component set
    float restoreTo_ = 1.0f;  // the scale before the first request of a run
    double endsAt_ = 0.0;     // unscaled time
};

}  // namespace bulwark::combat
