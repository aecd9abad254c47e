/*
 * Describes the audio types to the content registry: the fields content may set, the ranges that
 * bound the numbers, and the operations it may call by name. Sound and MusicPlayer also carry a
 * check over the whole component, which answers with one line about a problem, or an empty string
 * when it finds none. RegisterAudioTypes is the way in and registers the clip asset before the
 * components.
 */
#include "platform/audio/AudioTypes.h"

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/Sound.h"
#include "platform/content/TypeRegistry.h"

namespace engine {

namespace {

// Also the upper bound of minImpactSpeed, where it counts world units a second.
constexpr double kFarthest = 1.0e6;  // world units

void RegisterClip() {
    using content::Types;
    Types()
        .Asset<AudioClip>("AudioClip", "Audio/Audio Clip", "New Audio Clip")
        .Field("file", &AudioClip::file)
        .Field("volume", &AudioClip::volume)
        .Range(0.0, 1.0)
        .Field("pitchVariation", &AudioClip::pitchVariation)
        .Range(0.0, 0.5);
}

// The problem with a component's clip reference, or "": a clip it plays must have sound.
std::string ClipProblem(const Ref<AudioClip>& clip) {
    // An empty reference passes, because whether a clip is needed differs by component: Sound
    // decides it from its flags, MusicPlayer marks the field as required.
    if (clip && !clip->sound()) {
        return "the clip \"" + clip->label() + "\" names no sound file";
    }
    return {};
}

void RegisterComponents() {
    using content::Types;
    Types()
        .Component<Sound>("Sound")
        .Field("clip", &Sound::clip)
        .Field("volume", &Sound::volume)
        .Range(0.0, 1.0)
        .Field("spatial", &Sound::spatial)
        .Field("minDistance", &Sound::minDistance)
        .Range(0.0, kFarthest)
        .Field("maxDistance", &Sound::maxDistance)
        .Range(0.0, kFarthest)
        .Field("playOnStart", &Sound::playOnStart)
        .Field("loop", &Sound::loop)
        .Field("playOnCollision", &Sound::playOnCollision)
        .Field("minImpactSpeed", &Sound::minImpactSpeed)
        .Range(0.0, kFarthest)
        .Field("collisionInterval", &Sound::collisionInterval)
        .Range(0.0, 3600.0)
        .Field("collisionTag", &Sound::collisionTag)
        .Operation("Play", &Sound::Play)
        .Operation("Stop", &Sound::Stop)
        .Operation("PlayOneShot", &Sound::PlayOneShot)
        .Check([](const Sound& s) -> std::string {
            // The first problem found is the one reported. A Sound with no clip and none of these
            // three flags passes, since it can still serve PlayOneShot.
            if (!s.clip && s.playOnStart) {
                return "the reference \"clip\" is empty, and \"playOnStart\" plays it";
            }
            if (!s.clip && s.loop) {
                return "the reference \"clip\" is empty, and \"loop\" repeats it";
            }
            if (!s.clip && s.playOnCollision) {
                return "the reference \"clip\" is empty, and \"playOnCollision\" plays it";
            }
            // Ranges bound each field alone, so the rule between the two distances stands here.
            // Equal values are refused too: 2 and 40 pass, 5 and 5 do not. A 2D sound passes with
            // any pair.
            if (s.spatial && s.maxDistance <= s.minDistance) {
                return "\"maxDistance\" must be greater than \"minDistance\"";
            }
            return ClipProblem(s.clip);
        });
    Types().Component<SoundListener>("SoundListener");
    Types()
        .Component<MusicPlayer>("MusicPlayer")
        .Field("clip", &MusicPlayer::clip)
        .Required()
        .Field("volume", &MusicPlayer::volume)
        .Range(0.0, 1.0)
        .Field("playOnStart", &MusicPlayer::playOnStart)
        .Operation("Play", &MusicPlayer::Play)
        .Operation("Stop", &MusicPlayer::Stop)
        .Check([](const MusicPlayer& m) { return ClipProblem(m.clip); });
    Types()
        .Component<AudioSettings>("AudioSettings")
        .Field("onSoundOn", &AudioSettings::onSoundOn)
        .Field("onSoundOff", &AudioSettings::onSoundOff)
        .Field("onMusicOn", &AudioSettings::onMusicOn)
        .Field("onMusicOff", &AudioSettings::onMusicOff)
        .Operation("ToggleSound", &AudioSettings::ToggleSound)
        .Operation("ToggleMusic", &AudioSettings::ToggleMusic)
        .Operation("SetSoundEnabled", &AudioSettings::SetSoundEnabled)
        .Operation("SetMusicEnabled", &AudioSettings::SetMusicEnabled);
}

}  // namespace

void RegisterAudioTypes() {
    RegisterClip();
    RegisterComponents();
}

}  // namespace engine
