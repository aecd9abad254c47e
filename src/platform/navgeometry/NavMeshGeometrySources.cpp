#include "platform/navgeometry/NavMeshGeometrySources.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshSources.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {

// `objectToFrame` without the object's own scale: for shapes that scale in their own way (spheres and
// capsules keep round). False when a scale axis is zero and the shape has no extent to speak of.
bool UnscaledToFrame(const SceneObject& object, const Matrix4x4& objectToFrame, Vector3& scale,
                     Matrix4x4& out) {
    scale = object.transform().lossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        return false;
    }
    out = objectToFrame * Matrix4x4::TRS({}, Quaternion::Identity(), {1 / scale.x, 1 / scale.y, 1 / scale.z});
    return true;
}

// Static and moving colliders alike: what stands in the level when the data is built is an obstacle or a
// floor. Triggers are not solid, and the character mover is an agent rather than part of the level.
void CollectColliders(SceneObject& object, const Matrix4x4& objectToFrame, NavMeshGeometry& out) {
    for (Collider* c : object.GetComponents<Collider>()) {
        if (!c->enabled || c->isTrigger) {
            continue;
        }
        switch (c->kind()) {
            case ColliderKind::Box: {
                const auto& box = static_cast<const BoxCollider&>(*c);
                out.AddBox(objectToFrame * Matrix4x4::TRS(box.center, Quaternion::Identity(), box.size));
                break;
            }
            case ColliderKind::Sphere: {
                const auto& sphere = static_cast<const SphereCollider&>(*c);
                Vector3 s;
                Matrix4x4 toFrame;
                if (UnscaledToFrame(object, objectToFrame, s, toFrame)) {
                    // As the physics layer has it: the radius grows with the largest axis of the scale.
                    const float r =
                        std::fabs(sphere.radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
                    out.AddCapsule(toFrame * Matrix4x4::TRS(Vector3::Scale(sphere.center, s),
                                                            Quaternion::Identity(), Vector3::One()),
                                   r, 0.0f, 1);
                }
                break;
            }
            case ColliderKind::Capsule: {
                const auto& cap = static_cast<const CapsuleCollider&>(*c);
                Vector3 s;
                Matrix4x4 toFrame;
                if (UnscaledToFrame(object, objectToFrame, s, toFrame)) {
                    // The radius grows with the larger of the two axes across the capsule, the length with
                    // the axis along it.
                    const int axis = std::clamp(cap.direction, 0, 2);
                    const float across = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
                    out.AddCapsule(toFrame * Matrix4x4::TRS(Vector3::Scale(cap.center, s),
                                                            Quaternion::Identity(), Vector3::One()),
                                   std::fabs(cap.radius) * across, std::fabs(cap.height * s[axis]), axis);
                }
                break;
            }
            case ColliderKind::CharacterMover:
                break;
        }
    }
}

// A one-sided sheet: its triangles face along the mesh's normal, so a sheet facing up is floor and one
// facing down or sideways is only an obstacle.
void AddSheet(NavMeshGeometry& out, const Matrix4x4& toFrame, const Vector3 (&corners)[4], Vector3 normal) {
    Vector3 p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = toFrame.MultiplyPoint(corners[i]);
    }
    // The carried normal stays on the front side of the carried sheet under any scale.
    const Vector3 outward = toFrame.MultiplyVector(normal);
    out.AddTriangle(p[0], p[1], p[2], outward);
    out.AddTriangle(p[0], p[2], p[3], outward);
}

// The drawing layer's built-in meshes, in their own unit sizes (see MeshKind). Round solids are given
// with the same few faces as round colliders; the exact drawn faces add nothing to a walkable outline.
void CollectMeshes(SceneObject& object, const Matrix4x4& objectToFrame, NavMeshGeometry& out) {
    for (MeshRenderer* r : object.GetComponents<MeshRenderer>()) {
        if (!r->enabled()) {
            continue;
        }
        switch (r->mesh) {
            case MeshKind::Box:
                out.AddBox(objectToFrame);
                break;
            case MeshKind::Sphere:
                out.AddCapsule(objectToFrame, 0.5f, 1.0f, 1);
                break;
            case MeshKind::Capsule:
                out.AddCapsule(objectToFrame, 0.5f, 2.0f, 1);
                break;
            case MeshKind::Cylinder:
                out.AddCylinder(objectToFrame, 0.5f, 2.0f, 1);
                break;
            case MeshKind::Plane:
                AddSheet(out, objectToFrame, {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 0});
                break;
            case MeshKind::Quad:
                AddSheet(out, objectToFrame,
                         {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}},
                         {0, 0, -1});
                break;
        }
    }
}

}  // namespace

void RegisterNavMeshGeometrySources() {
    NavMeshSources::AddCollector("colliders", NavMeshGeometryKind::Colliders, CollectColliders);
    NavMeshSources::AddCollector("meshes", NavMeshGeometryKind::RenderMeshes, CollectMeshes);
}

}  // namespace engine
