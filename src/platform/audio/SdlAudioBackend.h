#pragma once
// Voices on the audio device through SDL2_mixer: each voice is a mixer
// channel playing the clip converted once to the device's format (and
// converted again at another rate for a play at another pitch), with the
// channel's volume and stereo panning as its mix.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    /// Mixer channels: voices beyond this many at once are dropped.
    static constexpr int kChannels = 24;

    /// Opens the audio device; on failure returns nullptr and sets `why` to one line.
    static std::unique_ptr<SdlAudioBackend> Open(std::string* why);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Start(VoiceId voice, const VoiceStart& start) override;
    void SetMix(VoiceId voice, float gain, float pan) override;
    void Stop(VoiceId voice) override;
    void Update() override;

    /// The device's rate (frames a second) and channel count.
    int deviceRate() const { return rate_; }
    int deviceChannels() const { return channels_; }
    /// Voices sounding on the device now.
    int soundingCount() const;

private:
    struct Converted;
    struct Slot {
        VoiceId voice = 0;
        std::unique_ptr<Converted> pitched;  // this play's own conversion, when its pitch is not 1
    };

    SdlAudioBackend() = default;
    std::unique_ptr<Converted> Convert(const SoundData& sound, float pitch, std::string* why) const;
    void Reclaim();
    int ChannelOf(VoiceId voice) const;

    int rate_ = 44100;
    unsigned short format_ = 0;
    int channels_ = 2;
    std::vector<Slot> slots_;
    // Conversions at normal pitch, one per sound, kept while the back end lives.
    std::map<const SoundData*, std::pair<std::shared_ptr<const SoundData>, std::unique_ptr<Converted>>>
        cache_;
};

}  // namespace engine
