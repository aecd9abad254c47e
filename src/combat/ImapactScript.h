#pragma once
// Knocks objects tagged "Box" about while they touch this object: a medium
// impact pattern (two pulses 0.2 s apart) when a contact begins, and in every
// physics step of the contact an impulse (2r, 2, 2) with r drawn from -1, 0, 1.

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace bulwark::combat {

class ImapactScript : public engine::Behaviour {
public:
    /// The impulse before the random x is applied: (r, 1, 1) x kImpulseScale, newton-seconds.
    static constexpr float kImpulseScale = 2.0f;

protected:
    void OnCollisionBegin(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
};

}  // namespace bulwark::combat
