#pragma once
// Content registration of the paths layer: PathSpline, PathFollower, the path trigger record and the enums
// PathInterpolation, PathEndMode and PathOrientation.

namespace engine {

/// Registers the paths layer's types with the content type registry. Safe to call more than once.
void RegisterSplineTypes();

}  // namespace engine
