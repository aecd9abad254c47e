/*
 * Records what the audio layer asks for instead of playing it. Start adds to a history and opens
 * an entry in `mix_`, SetMix updates that entry, and Stop removes it, so `mix_` holds just the
 * voices still sounding. The history outlives the voices until Clear.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/core/World.h"

namespace engine {

const char* ToString(AudioBus bus) {
    switch (bus) {
        case AudioBus::Effects:
            return "effects";
        case AudioBus::Music:
            return "music";
    }
    return "?";
}

void RecordingAudioBackend::Start(VoiceId voice, const VoiceStart& start) {
    // Without a current world the start is still recorded, with time and frame 0.
    World* world = World::CurrentOrNull();
    played_.push_back({voice, start.clip, start.bus, start.gain, start.pan, start.pitch, start.loop,
                       world ? world->time() : 0.0, world ? world->frameCount() : 0});
    mix_[voice] = {start.gain, start.pan};
}

void RecordingAudioBackend::SetMix(VoiceId voice, float gain, float pan) {
    // Only a sounding voice is changed; a late call must not bring an ended one back into `mix_`.
    if (auto it = mix_.find(voice); it != mix_.end()) {
        it->second = {gain, pan};
    }
}

void RecordingAudioBackend::Stop(VoiceId voice) {
    // Stopping an unknown or already ended voice leaves no record.
    if (mix_.erase(voice) > 0) {
        stopped_.push_back(voice);
    }
}

std::vector<std::string> RecordingAudioBackend::clips() const {
    std::vector<std::string> out;
    out.reserve(played_.size());
    for (const Played& p : played_) {
        out.push_back(p.clip);
    }
    return out;
}

float RecordingAudioBackend::GainOf(VoiceId voice) const {
    auto it = mix_.find(voice);
    return it == mix_.end() ? -1.0f : it->second.gain;
}

float RecordingAudioBackend::PanOf(VoiceId voice) const {
    auto it = mix_.find(voice);
    return it == mix_.end() ? 0.0f : it->second.pan;
}

void RecordingAudioBackend::Clear() {
    played_.clear();
    stopped_.clear();
    mix_.clear();
}

}  // namespace engine
