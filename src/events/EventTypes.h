#pragma once

namespace bulwark::events {
// Registers the channels, listeners and payload records for content.

/// Channel assets with their menu entries, the listeners and the payload records. Safe to call again.
void RegisterEventTypes();

}  // namespace bulwark::events
