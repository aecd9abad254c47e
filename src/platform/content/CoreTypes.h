#pragma once
// Content registration of the core layer's asset types.

namespace engine::content {

/// Registers TimeSettings with the content type registry. Safe to call more than once.
void RegisterCoreTypes();

}  // namespace engine::content
