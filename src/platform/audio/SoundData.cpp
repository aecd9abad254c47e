/*
 * Decodes WAV and Ogg Vorbis data into 16-bit mono or stereo samples at the file's own rate. The
 * decoder is chosen by the leading bytes, not by the file name, and both decoders pass their raw
 * samples through ConvertToS16. Any failure, including a file without samples, gives a null
 * result, with one line of explanation if the caller supplied a string for it.
 */
#include "platform/audio/SoundData.h"

#include <SDL2/SDL.h>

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

// Both limits are themselves accepted, and the decoders test them before converting any samples.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

// The size is compared first, so short input is never read past its end: "WAVE" at offset 8 needs
// at least 12 bytes.
bool StartsWith(const std::vector<uint8_t>& bytes, size_t offset, const char* tag) {
    size_t n = std::strlen(tag);
    return bytes.size() >= offset + n && std::memcmp(bytes.data() + offset, tag, n) == 0;
}

// Returns null so that a decoder can report and leave in one statement; a null `error` just drops
// the text.
std::shared_ptr<const SoundData> Refuse(std::string* error, std::string line) {
    if (error) {
        *error = std::move(line);
    }
    return nullptr;
}

// Any SDL audio format and channel count to 16-bit samples, mono or stereo, at the same rate.
bool ConvertToS16(const uint8_t* data, size_t size, SDL_AudioFormat format, int channels, int rate,
                  SoundData& out, std::string* why) {
    // Mono stays mono, and anything wider becomes stereo: 6 channels are mixed down to 2.
    out.channels = channels >= 2 ? 2 : 1;
    out.sampleRate = rate;
    // The rate is the same on both sides, so only the sample format and channel count change.
    SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                                 static_cast<Uint8>(out.channels), rate);
    if (!stream) {
        *why = SDL_GetError();
        return false;
    }
    // The flush makes the stream release samples it may still hold back; without it the end of the
    // sound could be missing.
    bool ok =
        SDL_AudioStreamPut(stream, data, static_cast<int>(size)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        // The stream counts bytes: 4000 available bytes make 2000 samples, which is 1000 stereo
        // frames.
        out.samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
        int got = SDL_AudioStreamGet(stream, out.samples.data(), static_cast<int>(out.samples.size() * 2));
        // Zero bytes is not an error here; DecodeSoundBytes refuses empty sounds for both formats.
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
    // Reads straight from `bytes` without copying. The 1 passed to SDL_LoadWAV_RW makes it close
    // `rw`, on failure too, so it is not closed here.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        return Refuse(error, name + " cannot be decoded as WAV: " + SDL_GetError());
    }
    if (spec.freq < kMinRate || spec.freq > kMaxRate) {
        // The buffer belongs to SDL once loaded, so each way out from here on must release it with
        // SDL_FreeWAV.
        SDL_FreeWAV(buffer);
        return Refuse(error, name + " has a sample rate of " + std::to_string(spec.freq) + " Hz, outside " +
                                 std::to_string(kMinRate) + ".." + std::to_string(kMaxRate));
    }
    auto sound = std::make_shared<SoundData>();
    sound->sampleRate = spec.freq;
    std::string why;
    // An empty data chunk skips conversion and leaves the samples empty.
    bool ok =
        length == 0 || ConvertToS16(buffer, length, spec.format, spec.channels, spec.freq, *sound, &why);
    SDL_FreeWAV(buffer);
    if (!ok) {
        return Refuse(error, name + " cannot be decoded as WAV: " + why);
    }
    return sound;
}

std::shared_ptr<const SoundData> DecodeOgg(const std::vector<uint8_t>& bytes, const std::string& name,
                                           std::string* error) {
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    // The count is per channel, negative on failure. The samples are interleaved in a malloc'ed
    // buffer that must be freed here.
    int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    if (frames < 0 || !decoded || channels < 1) {
        // May still be null at this point, which free ignores.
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
    // Frames become bytes for the converter: 1000 frames of 2 channels at 2 bytes each are 4000.
    bool ok = frames == 0 ||
              ConvertToS16(reinterpret_cast<const uint8_t*>(decoded),
                           static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(short),
                           AUDIO_S16SYS, channels, rate, *sound, &why);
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
    // RIFF is a container for several kinds of data; the kind follows the 4-byte tag and 4-byte
    // size, hence offset 8.
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
        sound = DecodeWav(bytes, name, error);
    } else if (StartsWith(bytes, 0, "OggS")) {
        sound = DecodeOgg(bytes, name, error);
    } else {
        return Refuse(error, name + " is neither a WAV nor an Ogg Vorbis file");
    }
    // A null sound skips this, so the decoder's own message is kept.
    if (sound && sound->frames() == 0) {
        return Refuse(error, name + " holds no sound (no samples)");
    }
    return sound;
}

std::shared_ptr<const SoundData> DecodeSoundFile(const std::string& path, std::string* error) {
    std::error_code ec;
    // With an error code passed in, a failed lookup does not throw; it is reported like a missing
    // file, as is a directory.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Refuse(error, "the sound file " + path + " does not exist");
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened is caught here. An empty one passes and is refused later,
    // having neither tag.
    if (!in.good() && !in.eof()) {
        return Refuse(error, "the sound file " + path + " cannot be read");
    }
    return DecodeSoundBytes(bytes, "the sound file " + path, error);
}

}  // namespace engine
