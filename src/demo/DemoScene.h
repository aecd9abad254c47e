#pragma once
// A small scene that shows what the drawing layer can do: every built-in mesh,
// characters made of parts, particle effects, the light with its shadows, and
// a red box in the middle of the view (tests look for it). The demo is content
// (content/templates/Demo.template.json, materials under assets/materials/);
// the benchmark scene is built in code.

namespace engine {

class World;

/// The scene file that holds only the demo, relative to the content root.
inline constexpr const char* kRenderDemoScene = "scenes/Demo.scene.json";

/// Loads the demo into the active scene of `world` from the content root (registering the drawing types
/// first): a main camera tagged "MainCamera" driven by a virtual camera, a light, ground, the meshes, two
/// figures, a looping confetti fountain and a small explosion. The red box stands at the origin, at the
/// centre of the view. Throws content::ContentError when the demo's files are missing or bad.
void BuildRenderDemo(World& world);

/// Adds a level-sized set of objects (ground strip, about 40 props, 20 characters, effects) for
/// benchmarks, with the camera as in the game.
void BuildRenderBenchScene(World& world);

}  // namespace engine
