#pragma once
// Brings the game camera in while the character stands at a stop and lets it
// out again for the walk: the virtual camera's follow offset eases between
// `walkOffset` and `stopOffset` over `seconds`. Only the drawn view moves; the
// aim reads the camera's viewport, which a drag maps the same way at any
// distance.
//
//   {"type": "StopPushIn", "walkOffset": [0, 5.2, -7.5], "stopOffset": [0, 4.4, -6.2]}   on the game camera

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace bulwark::combat {

class StopPushIn : public engine::Behaviour {
public:
    engine::Vector3 walkOffset{0.0f, 5.2f, -7.5f};
    engine::Vector3 stopOffset{0.0f, 4.4f, -6.2f};
    /// Seconds to go from one to the other (> 0).
    float seconds = 0.6f;

protected:
    void OnLateFrame() override;

private:
    float amount_ = 0.0f;  // 0 walking, 1 pushed in
};

}  // namespace bulwark::combat
