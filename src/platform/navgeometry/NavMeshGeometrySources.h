#pragma once
// The build geometry navigation gets from the other layers: box, sphere and
// capsule colliders that are enabled and not triggers ("colliders"), and the
// drawing layer's built-in mesh kinds on enabled renderers ("meshes"). They
// sit here, above physics, drawing and navigation, so that navigation knows
// only its own collector interface (NavMeshSources.h).

namespace engine {

/// Adds the "colliders" and "meshes" collectors to NavMeshSources. Safe to call more than once.
void RegisterNavMeshGeometrySources();

}  // namespace engine
