#include "platform/audio/SoundData.h"

#ifndef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#endif

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// stb_vorbis is compiled once, in StbVorbis.cpp; this is its declaration part.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

bool StartsWith(const std::vector<uint8_t>& bytes, size_t offset, const char* tag) {
    size_t n = std::strlen(tag);
    return bytes.size() >= offset + n && std::memcmp(bytes.data() + offset, tag, n) == 0;
}

std::shared_ptr<const SoundData> Refuse(std::string* error, std::string line) {
    if (error) {
        *error = std::move(line);
    }
    return nullptr;
}

#ifdef __EMSCRIPTEN__
// The browser has no SDL: WAV files are read here, as 8- or 16-bit PCM, mono or stereo (what the sound
// generator writes), and every other WAV is refused.
uint32_t ReadLittle(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    }
    return value;
}

std::shared_ptr<const SoundData> DecodeWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                           std::string* error) {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = ReadLittle(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            return Refuse(error, name + " cannot be decoded as WAV: a chunk runs past the end of the file");
        }
        if (StartsWith(bytes, at, "fmt ") && size >= 16) {
            if (ReadLittle(bytes, body, 2) != 1) {
                return Refuse(error, name + " cannot be decoded as WAV: not PCM");
            }
            channels = static_cast<int>(ReadLittle(bytes, body + 2, 2));
            rate = static_cast<int>(ReadLittle(bytes, body + 4, 4));
            bits = static_cast<int>(ReadLittle(bytes, body + 14, 2));
        } else if (StartsWith(bytes, at, "data")) {
            if (channels < 1 || channels > 2 || (bits != 8 && bits != 16)) {
                return Refuse(error,
                              name + " cannot be decoded as WAV: only 8- or 16-bit mono or stereo PCM");
            }
            if (rate < kMinRate || rate > kMaxRate) {
                return Refuse(error, name + " has a sample rate of " + std::to_string(rate) +
                                         " Hz, outside " + std::to_string(kMinRate) + ".." +
                                         std::to_string(kMaxRate));
            }
            auto sound = std::make_shared<SoundData>();
            sound->sampleRate = rate;
            sound->channels = channels;
            const size_t width = static_cast<size_t>(bits / 8);
            const size_t count = size / width / static_cast<size_t>(channels) * static_cast<size_t>(channels);
            sound->samples.resize(count);
            for (size_t i = 0; i < count; ++i) {
                sound->samples[i] =
                    bits == 16 ? static_cast<int16_t>(ReadLittle(bytes, body + 2 * i, 2))
                               : static_cast<int16_t>((static_cast<int>(bytes[body + i]) - 128) * 256);
            }
            return sound;
        }
        at = body + size + (size & 1);
    }
    return Refuse(error, name + " cannot be decoded as WAV: no format or data chunk");
}

// stb_vorbis gives 16-bit samples already; more than two channels keep the first two.
bool ConvertToS16(const short* data, size_t frames, int channels, int rate, SoundData& out) {
    out.channels = channels >= 2 ? 2 : 1;
    out.sampleRate = rate;
    out.samples.resize(frames * static_cast<size_t>(out.channels));
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < out.channels; ++c) {
            out.samples[f * static_cast<size_t>(out.channels) + static_cast<size_t>(c)] =
                data[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        }
    }
    return true;
}
#else
// Any SDL audio format and channel count to 16-bit samples, mono or stereo, at the same rate.
bool ConvertToS16(const uint8_t* data, size_t size, SDL_AudioFormat format, int channels, int rate,
                  SoundData& out, std::string* why) {
    out.channels = channels >= 2 ? 2 : 1;
    out.sampleRate = rate;
    SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                                 static_cast<Uint8>(out.channels), rate);
    if (!stream) {
        *why = SDL_GetError();
        return false;
    }
    bool ok =
        SDL_AudioStreamPut(stream, data, static_cast<int>(size)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        out.samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
        int got = SDL_AudioStreamGet(stream, out.samples.data(), static_cast<int>(out.samples.size() * 2));
        ok = got >= 0;
        out.samples.resize(ok ? static_cast<size_t>(got) / sizeof(int16_t) : 0);
    }
    if (!ok) {
        *why = SDL_GetError();
    }
    SDL_FreeAudioStream(stream);
    return ok;
}

std::shared_ptr<const SoundData> DecodeWav(const std::vector<uint8_t>& bytes, const std::string& name,
                                           std::string* error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        return Refuse(error, name + " cannot be decoded as WAV: " + SDL_GetError());
    }
    if (spec.freq < kMinRate || spec.freq > kMaxRate) {
        SDL_FreeWAV(buffer);
        return Refuse(error, name + " has a sample rate of " + std::to_string(spec.freq) + " Hz, outside " +
                                 std::to_string(kMinRate) + ".." + std::to_string(kMaxRate));
    }
    auto sound = std::make_shared<SoundData>();
    sound->sampleRate = spec.freq;
    std::string why;
    bool ok =
        length == 0 || ConvertToS16(buffer, length, spec.format, spec.channels, spec.freq, *sound, &why);
    SDL_FreeWAV(buffer);
    if (!ok) {
        return Refuse(error, name + " cannot be decoded as WAV: " + why);
    }
    return sound;
}

#endif

std::shared_ptr<const SoundData> DecodeOgg(const std::vector<uint8_t>& bytes, const std::string& name,
                                           std::string* error) {
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    if (frames < 0 || !decoded || channels < 1) {
        std::free(decoded);
        return Refuse(error, name + " cannot be decoded as Ogg Vorbis");
    }
    if (rate < kMinRate || rate > kMaxRate) {
        std::free(decoded);
        return Refuse(error, name + " has a sample rate of " + std::to_string(rate) + " Hz, outside " +
                                 std::to_string(kMinRate) + ".." + std::to_string(kMaxRate));
    }
    auto sound = std::make_shared<SoundData>();
    sound->sampleRate = rate;
    std::string why;
#ifdef __EMSCRIPTEN__
    bool ok = ConvertToS16(decoded, static_cast<size_t>(frames), channels, rate, *sound);
#else
    bool ok = frames == 0 ||
              ConvertToS16(reinterpret_cast<const uint8_t*>(decoded),
                           static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(short),
                           AUDIO_S16SYS, channels, rate, *sound, &why);
#endif
    std::free(decoded);
    if (!ok) {
        return Refuse(error, name + " cannot be decoded as Ogg Vorbis: " + why);
    }
    return sound;
}

}  // namespace

std::shared_ptr<const SoundData> DecodeSoundBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                                                  std::string* error) {
    std::shared_ptr<const SoundData> sound;
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
        sound = DecodeWav(bytes, name, error);
    } else if (StartsWith(bytes, 0, "OggS")) {
        sound = DecodeOgg(bytes, name, error);
    } else {
        return Refuse(error, name + " is neither a WAV nor an Ogg Vorbis file");
    }
    if (sound && sound->frames() == 0) {
        return Refuse(error, name + " holds no sound (no samples)");
    }
    return sound;
}

std::shared_ptr<const SoundData> DecodeSoundFile(const std::string& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Refuse(error, "the sound file " + path + " does not exist");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        return Refuse(error, "the sound file " + path + " cannot be read");
    }
    return DecodeSoundBytes(bytes, "the sound file " + path, error);
}

}  // namespace engine
