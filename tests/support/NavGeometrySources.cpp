// Linked into the test programs that build navigation data: the built-in geometry collectors are in
// place before any test runs, as the game registers them with its types.

#include "platform/navgeometry/NavMeshGeometrySources.h"

namespace {

[[maybe_unused]] const bool kGeometrySourcesRegistered = (engine::RegisterNavMeshGeometrySources(), true);

}  // namespace
