#pragma once
// What a player sees of a running game, gathered for the autopilot after each
// frame: the buttons drawn on top and ready for a finger (with their captions
// and rectangles), the playing character and its heading, and the living
// enemies in front of the camera.

#include <functional>

#include "Autopilot.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace app {

/// Whether an object tagged "Enemy" is still standing (not fallen, not greyed out).
using EnemyStanding = std::function<bool(const engine::SceneObject& enemy)>;

/// Looks at `world` as it was drawn after its last frame. The view size is the interface's.
SceneView LookAt(engine::World& world, const EnemyStanding& standing);

/// Whether a button's drawn rectangle counts as shown: this opaque at least (a panel fading in is not
/// pressed before it has appeared).
inline constexpr float kShownAlpha = 0.9f;

}  // namespace app
