#pragma once
// Two components without behaviour, kept because authored content names them.

#include "platform/core/Component.h"

namespace bulwark::combat {

/// Empty start and frame steps.
class Test : public engine::Behaviour {
protected:
    void OnStart() override {}
    void OnFrame() override {}
};

/// No steps at all.
class PlayerTest : public engine::Behaviour {};

}  // namespace bulwark::combat
