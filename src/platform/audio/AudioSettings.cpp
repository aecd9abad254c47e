/*
 * Shows the audio system's two switches through callback lists. The setters write to the
 * AudioSystem and call Show at once; OnFrame calls it too, which catches changes made elsewhere.
 * The switch state is read afresh each time, and only the last shown value is kept here.
 */
#include "platform/audio/AudioSettings.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace engine {

bool AudioSettings::soundEnabled() const {
    return world().GetSystem<AudioSystem>().SoundEnabled();
}

bool AudioSettings::musicEnabled() const {
    return world().GetSystem<AudioSystem>().MusicEnabled();
}

void AudioSettings::SetSoundEnabled(bool on) {
    world().GetSystem<AudioSystem>().SetSoundEnabled(on);
    Show();
}

void AudioSettings::SetMusicEnabled(bool on) {
    world().GetSystem<AudioSystem>().SetMusicEnabled(on);
    Show();
}

void AudioSettings::ToggleSound() {
    SetSoundEnabled(!soundEnabled());
}

void AudioSettings::ToggleMusic() {
    SetMusicEnabled(!musicEnabled());
}

void AudioSettings::OnStart() {
    showing_ = true;
    Show();
}

void AudioSettings::OnFrame() {
    Show();
}

void AudioSettings::Show() {
    if (!showing_) {
        return;  // the first showing is at start, once the lists' targets exist
    }
    int sound = soundEnabled() ? 1 : 0;
    // The initial -1 matches neither 0 nor 1, so the first showing calls a list for either state.
    if (sound != shownSound_) {
        // Stored before the call, so a callback that leads back into Show does not repeat this
        // list.
        shownSound_ = sound;
        (sound ? onSoundOn : onSoundOff).Invoke();
    }
    int music = musicEnabled() ? 1 : 0;
    if (music != shownMusic_) {
        shownMusic_ = music;
        (music ? onMusicOn : onMusicOff).Invoke();
    }
}

}  // namespace engine
