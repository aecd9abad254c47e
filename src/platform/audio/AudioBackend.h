#pragma once
// Where the audio layer's voices sound. The AudioSystem decides what plays,
// how loud and for how long; a back end only starts, changes and stops voices:
//   SilentAudioBackend     plays nothing (headless runs, no audio device)
//   RecordingAudioBackend  keeps every start, change and stop (tests)
//   SdlAudioBackend        SDL2_mixer on the audio device (SdlAudioBackend.h)

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundData.h"

namespace engine {

/// A voice of the audio layer: 1, 2, ... in the order voices start; 0 means none.
using VoiceId = uint64_t;

/// Effects and music have a switch each.
enum class AudioBus {
    Effects = 0,
    Music = 1,
};

const char* ToString(AudioBus bus);

/// How a voice starts.
struct VoiceStart {
    std::shared_ptr<const SoundData> sound;
    /// The clip's file or name, for records and log lines.
    std::string clip;
    AudioBus bus = AudioBus::Effects;
    /// Final loudness, 0..1 (clip volume, component volume and distance together).
    float gain = 1.0f;
    /// Stereo position, -1 (left) .. 1 (right).
    float pan = 0.0f;
    /// Playback speed, which raises or lowers the pitch with it (1 = as recorded).
    float pitch = 1.0f;
    /// Repeats until stopped.
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts `voice`; a back end that cannot (no free channel) drops it quietly.
    virtual void Start(VoiceId voice, const VoiceStart& start) = 0;
    /// New loudness (0..1) and stereo position (-1..1) of a sounding voice.
    virtual void SetMix(VoiceId voice, float gain, float pan) = 0;
    /// Silences `voice` now; unknown or finished voices are ignored.
    virtual void Stop(VoiceId voice) = 0;
    /// The audio layer's clock says `voice` has played to its end (never for loops).
    virtual void Ended(VoiceId /*voice*/) {}
    /// Once a frame, after the audio layer's own update (reclaims finished voices).
    virtual void Update() {}
};

/// Plays nothing; counts the voices it was given.
class SilentAudioBackend : public AudioBackend {
public:
    void Start(VoiceId, const VoiceStart&) override { ++started_; }
    void SetMix(VoiceId, float, float) override {}
    void Stop(VoiceId) override {}
    uint64_t started() const { return started_; }

private:
    uint64_t started_ = 0;
};

/// Keeps what was played, in order, with the game time and frame of each start.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Played {
        VoiceId voice = 0;
        std::string clip;
        AudioBus bus = AudioBus::Effects;
        float gain = 1.0f;
        float pan = 0.0f;
        float pitch = 1.0f;
        bool loop = false;
        /// Scaled game time and frame number of the start.
        double time = 0.0;
        uint64_t frame = 0;
    };
    void Start(VoiceId voice, const VoiceStart& start) override;
    void SetMix(VoiceId voice, float gain, float pan) override;
    void Stop(VoiceId voice) override;
    void Ended(VoiceId voice) override { mix_.erase(voice); }

    /// Every start, in order.
    const std::vector<Played>& played() const { return played_; }
    /// The clips of every start, in order (the short form tests compare).
    std::vector<std::string> clips() const;
    /// Voices stopped by the audio layer, in order.
    const std::vector<VoiceId>& stopped() const { return stopped_; }
    /// Whether `voice` was started and has neither been stopped nor played to its end.
    bool IsSounding(VoiceId voice) const { return mix_.count(voice) > 0; }
    /// The last loudness given to a voice that is sounding, or -1.
    float GainOf(VoiceId voice) const;
    float PanOf(VoiceId voice) const;
    void Clear();

private:
    struct Mix {
        float gain = 1.0f;
        float pan = 0.0f;
    };
    std::vector<Played> played_;
    std::vector<VoiceId> stopped_;
    std::map<VoiceId, Mix> mix_;
};

}  // namespace engine
