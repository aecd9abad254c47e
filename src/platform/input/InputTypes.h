#pragma once
// The input layer's part of the content registry.

namespace engine {

/// The input layer has no authored types yet (the pointer is read in code); the app calls this like every
/// layer's registration so that one can be added without touching the app.
void RegisterInputTypes();

}  // namespace engine
