#pragma once
// The world's audio: which voices sound, how loud, for how long, and the two
// switches. Components (Sound, MusicPlayer) ask it to play clips; it draws
// pitch variations from a generator of its own (never the world's shared one,
// so sound never changes a run), works out distance fall-off and stereo
// position from the listener, and hands voices to its back end.
//
// The switches are the stored integer preferences "sound" (effects) and
// "music": 1 or absent means on, any other value off, read anew on every play
// and every frame. While a switch is off its one-shots are not played, and
// its loops (music, looping effects) wait silently and start again when it is
// switched back on.
//
// Once a frame, in the draw phase (after the cameras have moved), the system
// moves placed voices with the objects they follow, ends voices whose sound has
// run out, and applies switch changes.

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/math/Vector.h"

namespace engine {

class AudioClip;
class SoundListener;

/// Loudness at `distance` from the listener: 1 up to `minDistance`, falling linearly to 0 at
/// `maxDistance` (world units; a max not beyond min cuts off at min).
float DistanceGain(float distance, float minDistance, float maxDistance);

/// What a component asks to play.
struct PlayRequest {
    const AudioClip* clip = nullptr;
    AudioBus bus = AudioBus::Effects;
    /// The component's loudness, 0..1, on top of the clip's.
    float volume = 1.0f;
    bool loop = false;
    /// Placed in the world (fall-off and stereo position from the listener) rather than 2D.
    bool spatial = false;
    /// Where a placed voice starts, world units; it follows `follow` while that object lives.
    Vector3 position;
    Ref<SceneObject> follow;
    /// Fall-off distances of a placed voice, world units.
    float minDistance = 2.0f;
    float maxDistance = 40.0f;
};

class AudioSystem : public WorldSystem {
public:
    /// The preference names of the two switches.
    static constexpr const char* kSoundPreference = "sound";
    static constexpr const char* kMusicPreference = "music";
    /// The pitch generator's seed: every world draws the same pitches for the same plays.
    static constexpr uint32_t kPitchSeed = 0x5A11D;
    /// Stereo position of a voice fully to one side of the listener (-kMaxPan .. kMaxPan).
    static constexpr float kMaxPan = 0.7f;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    /// Installs `backend` (silent until one is installed). One-shots of the old back end end; loops start
    /// again on the new one at the next draw.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    /// Starts a voice of `request.clip`; returns 0 when nothing plays (no clip or sound, or a one-shot
    /// whose switch is off). A loop whose switch is off gets a voice that waits for the switch.
    VoiceId Play(const PlayRequest& request);
    /// The one music voice: starts `request` (looping on the music bus) after stopping other music. When
    /// the same sound is already the music, it goes on playing (no restart) at the new volume.
    VoiceId PlayMusic(PlayRequest request);
    /// Ends `voice` now; 0 or an ended voice is ignored.
    void Stop(VoiceId voice);
    /// Whether `voice` has not ended (a loop waiting for its switch counts as playing).
    bool IsPlaying(VoiceId voice) const;
    /// Voices that have not ended.
    size_t voiceCount() const { return voices_.size(); }
    /// The current music voice, or 0.
    VoiceId musicVoice() const { return IsPlaying(musicVoice_) ? musicVoice_ : 0; }

    /// The switches (see the top of this file).
    bool SoundEnabled() const;
    bool MusicEnabled() const;
    void SetSoundEnabled(bool on);
    void SetMusicEnabled(bool on);
    bool Enabled(AudioBus bus) const { return bus == AudioBus::Music ? MusicEnabled() : SoundEnabled(); }

    /// The generator pitch variations draw from.
    RandomGenerator& random() { return random_; }

    // Listener registration (SoundListener does this while enabled).
    void AddListener(SoundListener& listener);
    void RemoveListener(SoundListener& listener);

    void OnDraw() override;

private:
    struct Voice {
        VoiceId id = 0;
        AudioBus bus = AudioBus::Effects;
        std::shared_ptr<const SoundData> sound;
        std::string clip;
        float clipVolume = 1.0f;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool spatial = false;
        Vector3 position;
        Ref<SceneObject> follow;
        float minDistance = 2.0f;
        float maxDistance = 40.0f;
        double endTime = 0.0;   // unscaled seconds; loops never end by themselves
        bool sounding = false;  // started on the back end (a loop waits while its switch is off)
        float gain = 0.0f;      // last mix given to the back end
        float pan = 0.0f;
    };
    struct Ear {
        bool present = false;
        Vector3 position;
        Vector3 right{1.0f, 0.0f, 0.0f};
    };

    Ear FindEar() const;
    void Mix(Voice& voice, const Ear& ear) const;
    void StartOnBackend(Voice& voice);
    /// The voice with this id, or voices_.end().
    std::vector<Voice>::iterator Locate(VoiceId voice);
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    RandomGenerator random_;
    std::vector<Voice> voices_;  // in start order, so sorted by id
    VoiceId nextVoice_ = 1;
    VoiceId musicVoice_ = 0;
    std::vector<Ref<SoundListener>> listeners_;  // in enable order
};

namespace Audio {
/// The current world's audio system.
AudioSystem& System();
/// Installs `backend` in the current world and returns it (`auto& rec =
/// Audio::Install<RecordingAudioBackend>()`).
template <class B>
B& Install() {
    auto backend = std::make_unique<B>();
    B& ref = *backend;
    System().SetBackend(std::move(backend));
    return ref;
}
/// Tries the audio device (SDL2_mixer) for the current world. Without one, stays silent and writes one
/// information line saying why; returns whether the device opened.
bool OpenDevice();
}  // namespace Audio

}  // namespace engine
