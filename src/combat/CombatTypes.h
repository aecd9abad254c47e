#pragma once

namespace bulwark::combat {
// Registers the combat components, the ragdoll part record, their authored
// fields and their bindable operations for content.

/// Safe to call more than once.
void RegisterCombatTypes();

}  // namespace bulwark::combat
