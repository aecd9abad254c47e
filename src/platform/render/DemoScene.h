#pragma once
// A small scene built in code that shows what the drawing layer can do: every
// built-in mesh, a character made of parts, a particle effect, the light with
// its shadows, and a red box in the middle of the view (tests look for it).

namespace engine {

class World;

/// Builds the demo into the active scene of `world`: a main camera driven by a virtual camera, a light,
/// ground, the meshes and a looping confetti fountain. The red box stands at the origin, at the centre of
/// the view.
void BuildRenderDemo(World& world);

/// Adds a level-sized set of objects (ground strip, about 40 props, 20 characters, effects) for
/// benchmarks, with the camera as in the game.
void BuildRenderBenchScene(World& world);

}  // namespace engine
