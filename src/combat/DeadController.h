#pragma once
// The fail trigger: when a living enemy enters this object's trigger collider,
// its pack stops detecting and shooting, the enemy halts, the "RedPanel" image
// flashes red (opaque after 1 s, clear again 4 s later) and the fail channel is
// raised 3 s after the entry.

#include <string>

#include "events/GameEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace bulwark::combat {

class DeadController : public engine::Behaviour {
public:
    /// Seconds from a living enemy's entry to the raise of the fail channel.
    static constexpr float kFailDelay = 3.0f;
    /// Seconds to opaque red, then seconds back to clear red.
    static constexpr float kFlashInSeconds = 1.0f;
    static constexpr float kFlashOutSeconds = 4.0f;

    /// The image of the object named "RedPanel", found at start.
    engine::Ref<engine::Image> RedPanel;
    /// The fail channel (authored, required).
    engine::Ref<events::GameEvent> gameEvent;

    /// Raises the fail channel; invoked by name 3 s after an entry.
    void LateShowDeadPanel();

protected:
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace bulwark::combat
