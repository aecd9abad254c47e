#pragma once
// Voices through OpenAL, which in the browser is emscripten's OpenAL over Web
// Audio: each voice is an OpenAL source playing the clip's buffer (made once
// per sound), with the source's gain, its pitch as the playback speed, and a
// position left or right of the listener as its stereo pan. Browsers keep the
// audio suspended until the page is first touched; the page resumes it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class OpenAlAudioBackend : public AudioBackend {
public:
    /// Sources: voices beyond this many at once are dropped.
    static constexpr int kSources = 24;

    /// Opens the default device; on failure returns nullptr and sets `why` to one line.
    static std::unique_ptr<OpenAlAudioBackend> Open(std::string* why);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    void Start(VoiceId voice, const VoiceStart& start) override;
    void SetMix(VoiceId voice, float gain, float pan) override;
    void Stop(VoiceId voice) override;
    void Update() override;

private:
    struct Slot {
        unsigned source = 0;
        VoiceId voice = 0;
    };
    OpenAlAudioBackend() = default;
    unsigned BufferOf(const std::shared_ptr<const SoundData>& sound);
    Slot* SlotOf(VoiceId voice);

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::vector<Slot> slots_;
    // One buffer per sound, kept (with the sound) while the back end lives.
    std::map<const SoundData*, std::pair<std::shared_ptr<const SoundData>, unsigned>> buffers_;
};

}  // namespace engine
