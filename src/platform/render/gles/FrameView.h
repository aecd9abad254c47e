#pragma once
// The view and the light of one frame, worked out once and shared by every
// drawing pass, and the view-volume test that culls meshes outside it.

#include <array>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace engine {

class Camera;
class RenderWorld;
class World;

/// A plane of a view volume: points p with Dot(n, p) + d >= 0 are inside.
struct ClipPlane {
    Vector3 n;
    float d;
};

/// Planes of a view-projection's clip volume, normals pointing inwards.
std::array<ClipPlane, 6> FrustumPlanes(const Matrix4x4& viewProj);
/// Whether a sphere at `centre` of radius `radius` reaches inside the planes.
bool SphereVisible(const std::array<ClipPlane, 6>& planes, Vector3 centre, float radius);

struct FrameView {
    int width = 0;  ///< view pixels
    int height = 0;
    Camera* camera = nullptr;  ///< nullptr: a default view from behind and above the origin
    Vector3 cameraPosition;
    Quaternion cameraRotation;
    Vector3 cameraForward;
    Matrix4x4 viewProj;
    std::array<ClipPlane, 6> frustum{};
    /// Pixels a world unit covers at a distance of one unit along the view (divide by the depth).
    float pixelsPerUnit = 1.0f;

    Vector3 lightDirection;  ///< the way the light shines, unit length
    Color lightColor;        ///< colour times intensity
    bool shadows = true;
    float shadowStrength = 0.7f;  ///< 0..1
};

/// The main camera's view (or the default one) at the render world's screen size, and the first
/// enabled light (or a default sun).
FrameView MakeFrameView(World& world, const RenderWorld& renderWorld);

/// The light's view-projection for a shadow map of `mapSize` texels: an orthographic box along the
/// light that holds the part of the view from the near plane to `distance` world units ahead, with
/// room towards the light for casters outside the view. Its sides grow in steps and its centre keeps to
/// whole texels, so that shadows keep still while the camera moves.
Matrix4x4 FitShadowBox(const FrameView& view, float distance, int mapSize);

}  // namespace engine
