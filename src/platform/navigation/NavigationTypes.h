#pragma once
// Registers the navigation types with the content type registry, so that
// scenes, templates and assets can name them and their fields.

namespace engine {

/// NavMeshAgent, NavMeshSurface, NavMeshBaker and the NavMeshData asset. Safe to call more than once.
void RegisterNavigationTypes();

}  // namespace engine
