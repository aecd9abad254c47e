#pragma once
// Helpers of the audio tests: WAV bytes made in code, clips with sound made in
// code, and a content-folder world with the audio types and a recording back
// end installed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "support/ContentFolderTest.h"

namespace audio_test {

/// A PCM WAV file: `frames` frames of a quiet square wave, `bits` 8 or 16.
inline std::string WavBytes(int rate, int channels, int bits, size_t frames) {
    std::string data;
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            bool high = (i / 20) % 2 == 0;
            if (bits == 8) {
                data.push_back(static_cast<char>(high ? 160 : 96));
            } else {
                int16_t v = high ? 4000 : -4000;
                data.push_back(static_cast<char>(v & 0xff));
                data.push_back(static_cast<char>((v >> 8) & 0xff));
            }
        }
    }
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    };
    auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
    int blockAlign = channels * bits / 8;
    std::string fmt = u16(1) + u16(static_cast<uint16_t>(channels)) + u32(static_cast<uint32_t>(rate)) +
                      u32(static_cast<uint32_t>(rate * blockAlign)) + u16(static_cast<uint16_t>(blockAlign)) +
                      u16(static_cast<uint16_t>(bits));
    std::string body = "WAVE" + std::string("fmt ") + u32(static_cast<uint32_t>(fmt.size())) + fmt + "data" +
                       u32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

/// Sound of `seconds` at 22 050 Hz, mono, made in code.
inline std::shared_ptr<const engine::SoundData> SilenceOf(double seconds) {
    auto sound = std::make_shared<engine::SoundData>();
    sound->sampleRate = 22050;
    sound->channels = 1;
    sound->samples.assign(static_cast<size_t>(seconds * 22050), 0);
    return sound;
}

/// A content-folder world with the audio types registered and a recording back end installed.
class AudioTest : public testing_support::ContentFolderTest {
protected:
    AudioTest() : recording_(&Install()) {}

    engine::RecordingAudioBackend& Install() {
        engine::RegisterAudioTypes();
        return engine::Audio::Install<engine::RecordingAudioBackend>();
    }
    engine::AudioSystem& audio() { return world().GetSystem<engine::AudioSystem>(); }
    engine::RecordingAudioBackend& recording() { return *recording_; }

    /// The clip asset "assets/audio/<name>.asset.json" with `seconds` of sound made in code; content
    /// refers to it as {"asset": "assets/audio/<name>.asset.json"}.
    engine::AudioClip& MakeClip(const std::string& name, double seconds = 0.5, float pitchVariation = 0.0f) {
        engine::AudioClip& clip = store().Create<engine::AudioClip>("assets/audio/" + name + ".asset.json");
        clip.pitchVariation = pitchVariation;
        clip.SetSound(SilenceOf(seconds));
        return clip;
    }
    /// The names (as given to MakeClip) of every clip started so far, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (std::string clip : recording_->clips()) {
            const std::string prefix = "assets/audio/";
            const std::string suffix = ".asset.json";
            if (clip.rfind(prefix, 0) == 0 && clip.size() > prefix.size() + suffix.size()) {
                clip = clip.substr(prefix.size(), clip.size() - prefix.size() - suffix.size());
            }
            names.push_back(clip);
        }
        return names;
    }

private:
    engine::RecordingAudioBackend* recording_;
};

}  // namespace audio_test
