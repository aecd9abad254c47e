#pragma once
// Registers the audio layer's authored types with the content registry.

namespace engine {

/// The AudioClip asset (menu "Audio/Audio Clip") and the Sound, SoundListener, MusicPlayer and AudioSettings
/// components. Safe to call more than once.
void RegisterAudioTypes();

}  // namespace engine
