/*
 * Plays voices by lending each one an OpenAL source from a fixed pool that Open fills. A slot
 * whose voice is 0 is idle: Start claims one, and Stop or Update gives it back. Sample buffers are
 * made at a sound's first play and shared by later plays until the destructor. SetMix and Stop
 * ignore a voice that holds no slot.
 */
#include "platform/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A pan of -1..1 as a point on a half circle in front of the listener, so that loudness stays the same.
void ApplyPan(ALuint source, float pan) {
    // The clamp also keeps the square root's argument from going negative. A pan of 0.6 gives
    // (0.6, 0, -0.8), which is at distance 1 like every other pan.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    alSource3f(source, AL_POSITION, p, 0.0f, -std::sqrt(1.0f - p * p));
}

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string* why) {
    std::unique_ptr<OpenAlAudioBackend> backend(new OpenAlAudioBackend());
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        *why = "no OpenAL device";
        return nullptr;
    }
    backend->device_ = device;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        *why = "no OpenAL context";
        return nullptr;
    }
    backend->context_ = context;
    // A device may give fewer sources than asked for. The loop ends at the first refusal and the
    // pool works with what it has.
    for (int i = 0; i < kSources; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        // Positions count from the listener, so a pan holds wherever the listener is.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        backend->slots_.push_back({source, 0});
    }
    // Returning here destroys the backend, whose destructor releases the context and device stored
    // above.
    if (backend->slots_.empty()) {
        *why = "OpenAL gives no sources";
        return nullptr;
    }
    return backend;
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source. Both need the context, so it goes after them, and the device last.
    for (Slot& slot : slots_) {
        alSourceStop(slot.source);
        alDeleteSources(1, &slot.source);
    }
    for (auto& [sound, kept] : buffers_) {
        alDeleteBuffers(1, &kept.second);
    }
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) {
        alcCloseDevice(static_cast<ALCdevice*>(device_));
    }
}

unsigned OpenAlAudioBackend::BufferOf(const std::shared_ptr<const SoundData>& sound) {
    auto found = buffers_.find(sound.get());
    if (found != buffers_.end()) {
        return found->second.second;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, sound->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sound->samples.data(),
                 static_cast<ALsizei>(sound->samples.size() * sizeof(int16_t)), sound->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // The map is keyed by address. Keeping the sound alive beside its buffer stops a later sound
    // from reusing that address and getting the wrong samples.
    buffers_[sound.get()] = {sound, buffer};
    return buffer;
}

OpenAlAudioBackend::Slot* OpenAlAudioBackend::SlotOf(VoiceId voice) {
    auto found =
        std::find_if(slots_.begin(), slots_.end(), [voice](const Slot& s) { return s.voice == voice; });
    // Voice 0 would match any idle slot, hence the test.
    return voice != 0 && found != slots_.end() ? &*found : nullptr;
}

void OpenAlAudioBackend::Start(VoiceId voice, const VoiceStart& start) {
    if (!start.sound || start.sound->samples.empty()) {
        return;
    }
    // Frees sources whose sound has ended since the last update, so this voice can take one.
    Update();
    auto idle = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.voice == 0; });
    Slot* free = idle != slots_.end() ? &*idle : nullptr;
    const unsigned buffer = free ? BufferOf(start.sound) : 0;
    if (!buffer) {
        return;  // every source busy, or a sound OpenAL refused: this voice is not heard
    }
    alSourcei(free->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(free->source, AL_GAIN, std::clamp(start.gain, 0.0f, 1.0f));
    alSourcef(free->source, AL_PITCH, std::clamp(start.pitch, 0.25f, 4.0f));
    alSourcei(free->source, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
    ApplyPan(free->source, start.pan);
    alSourcePlay(free->source);
    free->voice = voice;
}

void OpenAlAudioBackend::SetMix(VoiceId voice, float gain, float pan) {
    if (Slot* slot = SlotOf(voice)) {
        alSourcef(slot->source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
        ApplyPan(slot->source, pan);
    }
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
    if (Slot* slot = SlotOf(voice)) {
        alSourceStop(slot->source);
        alSourcei(slot->source, AL_BUFFER, 0);
        slot->voice = 0;
    }
}

void OpenAlAudioBackend::Update() {
    for (Slot& slot : slots_) {
        if (slot.voice == 0) {
            continue;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
        // A looping source does not reach this state by itself, so it keeps its slot until Stop.
        if (state == AL_STOPPED) {
            slot.voice = 0;
        }
    }
}

}  // namespace engine
