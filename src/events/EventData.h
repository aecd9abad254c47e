#pragma once
// The payloads carried by the game's event channels, copied by value.

#include <cstdint>

namespace bulwark::events {

/// Raised when an enemy group has been emptied.
struct EnemyKilledData {
    /// Enemy groups still alive after the raising group emptied (>= 0).
    int32_t packCount = 0;
};

/// Raised when the player reaches the finish line; the game always sends true.
struct FinishLineTouchData {
    bool finishLineTouched = false;
};

}  // namespace bulwark::events
