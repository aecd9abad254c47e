#pragma once
// What a player sees of a running game, gathered for the autopilot after each
// frame: the buttons drawn on top and ready for a finger (with their captions
// and rectangles), the playing character and its heading, and the living
// enemies in front of the camera.

#include <functional>
#include <vector>

#include "Autopilot.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace app {

/// What tells the game's pieces apart on screen, as a player tells them apart by their looks.
struct SceneRules {
    /// Whether an object tagged "Enemy" is still standing (not fallen, not greyed out); none: all are.
    std::function<bool(const engine::SceneObject& enemy)> standing;
    /// The bullets in flight; none: no bullets are seen.
    std::function<std::vector<engine::SceneObject*>(engine::World& world)> bullets;
};

/// Looks at `world` as it was drawn after its last frame. The view size is the interface's.
SceneView LookAt(engine::World& world, const SceneRules& rules);

/// Whether a button's drawn rectangle counts as shown: this opaque at least (a panel fading in is not
/// pressed before it has appeared).
inline constexpr float kShownAlpha = 0.9f;

}  // namespace app
