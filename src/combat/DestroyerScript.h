#pragma once
// Removes its own scene object a fixed time after it starts (short-lived
// effects).

#include "platform/core/Component.h"

namespace bulwark::combat {

class DestroyerScript : public engine::Behaviour {
public:
    /// Lifetime of the object from its start, seconds; 0 removes it at the end of its first frame.
    float destroyTime = 1.0f;

protected:
    void OnStart() override;
};

}  // namespace bulwark::combat
