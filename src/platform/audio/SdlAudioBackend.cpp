#include "platform/audio/SdlAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace engine {

struct SdlAudioBackend::Converted {
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;  // over `bytes`, which it does not own
    ~Converted() {
        if (chunk) {
            Mix_FreeChunk(chunk);  // halts any channel still playing it
        }
    }
};

namespace {

void DropAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}

// On a machine without a sound card, ALSA prints half a screen of its own errors to stderr while SDL looks
// for a device; the one line that matters is ours, made from SDL's error. ALSA is loaded here (SDL loads
// the same library) only to hand it a handler that drops those messages; without ALSA there is nothing
// to quieten.
void QuietenAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&DropAlsaMessage);
    }
    // Left open: the handler must stay in place for as long as SDL uses ALSA.
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* why) {
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = std::string("no audio driver: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        *why = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    Mix_QuerySpec(&backend->rate_, &backend->format_, &backend->channels_);
    Mix_AllocateChannels(kChannels);
    backend->slots_.resize(kChannels);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    slots_.clear();
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SdlAudioBackend::Converted> SdlAudioBackend::Convert(const SoundData& sound, float pitch,
                                                                     std::string* why) const {
    // A play at another pitch is the sound resampled as if it had been recorded at another rate.
    int sourceRate = std::max(1000, static_cast<int>(std::lround(sound.sampleRate * pitch)));
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound.channels), sourceRate,
                                                 format_, static_cast<Uint8>(channels_), rate_);
    if (!stream) {
        *why = SDL_GetError();
        return nullptr;
    }
    auto out = std::make_unique<Converted>();
    bool ok =
        SDL_AudioStreamPut(stream, sound.samples.data(), static_cast<int>(sound.samples.size() * 2)) == 0 &&
        SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        out->bytes.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        int got = SDL_AudioStreamGet(stream, out->bytes.data(), static_cast<int>(out->bytes.size()));
        ok = got > 0;
        out->bytes.resize(ok ? static_cast<size_t>(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    if (ok) {
        out->chunk = Mix_QuickLoad_RAW(out->bytes.data(), static_cast<Uint32>(out->bytes.size()));
        ok = out->chunk != nullptr;
    }
    if (!ok) {
        *why = SDL_GetError();
        return nullptr;
    }
    return out;
}

void SdlAudioBackend::Reclaim() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].voice != 0 && !Mix_Playing(static_cast<int>(i))) {
            slots_[i] = Slot{};
        }
    }
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].voice == voice) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int SdlAudioBackend::soundingCount() const {
    return Mix_Playing(-1);
}

namespace {
void ApplyVolume(int channel, float gain) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

// Full loudness on the near side; the far side quietens as the voice moves over. The mixer forgets a
// channel's panning when its chunk ends, so every start sets it again.
void ApplyPan(int channel, float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto side = [](float v) { return static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, v))); };
    Mix_SetPanning(channel, side(1.0f - pan), side(1.0f + pan));
}
}  // namespace

void SdlAudioBackend::Start(VoiceId voice, const VoiceStart& start) {
    if (!start.sound || start.sound->samples.empty()) {
        return;
    }
    Reclaim();
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.voice == 0; });
    if (free == slots_.end()) {
        return;  // every channel busy: this voice is not heard
    }
    const int channel = static_cast<int>(free - slots_.begin());
    std::string why;
    Mix_Chunk* chunk = nullptr;
    std::unique_ptr<Converted> pitched;
    if (std::fabs(start.pitch - 1.0f) < 1e-3f) {
        auto& cached = cache_[start.sound.get()];
        if (!cached.second) {
            cached = {start.sound, Convert(*start.sound, 1.0f, &why)};
        }
        chunk = cached.second ? cached.second->chunk : nullptr;
    } else {
        pitched = Convert(*start.sound, start.pitch, &why);
        chunk = pitched ? pitched->chunk : nullptr;
    }
    if (!chunk) {
        Log::Warning("cannot play " + start.clip + ": " + why);
        cache_.erase(start.sound.get());
        return;
    }
    ApplyVolume(channel, start.gain);
    if (Mix_PlayChannel(channel, chunk, start.loop ? -1 : 0) < 0) {
        return;
    }
    ApplyPan(channel, start.pan);
    free->voice = voice;
    free->pitched = std::move(pitched);
}

void SdlAudioBackend::SetMix(VoiceId voice, float gain, float pan) {
    if (int channel = ChannelOf(voice); channel >= 0) {
        ApplyVolume(channel, gain);
        ApplyPan(channel, pan);
    }
}

void SdlAudioBackend::Stop(VoiceId voice) {
    if (int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        slots_[static_cast<size_t>(channel)] = Slot{};
    }
}

void SdlAudioBackend::Update() {
    Reclaim();
}

}  // namespace engine
