#pragma once
// The interface part of the demo scene: a title label at the top of the view
// and a button near the bottom whose clicks the label counts. Built beside the
// drawing layer's demo (BuildRenderDemo), clear of the red box at the centre.

namespace engine {

class World;

/// Adds an event system and a canvas with the label "BULWARK" (object "Canvas/Title") and the rounded
/// button "PLAY" (object "Canvas/PlayButton") to the active scene of `world`. Each click sets the title
/// to "CLICKS n".
void BuildInterfaceDemo(World& world);

}  // namespace engine
