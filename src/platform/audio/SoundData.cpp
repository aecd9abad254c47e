/*
 * Turns the bytes of a WAV or Ogg Vorbis file into 16-bit mono or stereo samples at the file's own
 * rate, or into one error line. Both entry points bound the size and hand a borrowed view to
 * DecodeBytes, which picks a decoder by signature. The decoder holds what the header declares
 * against SoundLimits before it allocates or decodes, so that order has to stay. Both decoders end
 * in ConvertToS16, and DecodeBytes refuses a result without frames.
 */
#include "platform/audio/SoundData.h"

#include <SDL2/SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/core/DataFile.h"

namespace engine {

namespace {

/// Bytes to decode and convert: a sound's bytes stay in the caller's buffer.
struct Bytes {
    // Borrowed, not owned: the buffer has to outlive the decoding call, and the finished SoundData
    // keeps no pointer into it.
    const uint8_t* data = nullptr;
    size_t size = 0;
};

bool StartsWith(Bytes bytes, size_t offset, const char* tag) {
    size_t n = std::strlen(tag);
    return bytes.size >= offset + n && std::memcmp(bytes.data + offset, tag, n) == 0;
}

std::shared_ptr<const SoundData> Refuse(std::string* error, std::string line) {
    if (error) {
        *error = std::move(line);
    }
    return nullptr;
}

/// The rate and length limits, checked from what a file's header declares; empty when both are met.
std::string LimitProblem(long long rate, long long frames) {
    // The rate goes first because the length message below divides by it, and a header may declare
    // 0.
    if (rate < SoundLimits::kMinRate || rate > SoundLimits::kMaxRate) {
        return "has a sample rate of " + std::to_string(rate) + " Hz, outside " +
               std::to_string(SoundLimits::kMinRate) + ".." + std::to_string(SoundLimits::kMaxRate);
    }
    // Compared as a product, so that a part of a second counts: at 8000 Hz the limit is 300 * 8000
    // = 2,400,000 frames, and 2,400,001 is refused.
    if (frames > static_cast<long long>(SoundLimits::kMaxSeconds) * rate) {
        return "lasts " + std::to_string(frames / rate) + " seconds, longer than the " +
               std::to_string(SoundLimits::kMaxSeconds) + " a sound may last";
    }
    return {};
}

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
        // SDL counts bytes while samples counts 16-bit values, hence the division here and the
        // factor 2 in the next call: 4000 bytes make 2000 values.
        out.samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
        int got = SDL_AudioStreamGet(stream, out.samples.data(), static_cast<int>(out.samples.size() * 2));
        ok = got >= 0;
        out.samples.resize(ok ? static_cast<size_t>(got) / sizeof(int16_t) : 0);
    }
    // The SDL error is copied before the stream is freed, because a later SDL call may replace it.
    if (!ok) {
        *why = SDL_GetError();
    }
    SDL_FreeAudioStream(stream);
    return ok;
}

// ---- WAV ----

uint32_t Le32(const uint8_t* p) {
    // Built byte by byte, so it works at any address and on any host byte order: 44 AC 00 00 gives
    // 0x0000AC44, which is 44100. The casts come before the shifts because p[3] << 24 would
    // overflow a signed int for bytes from 0x80 up.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

/// What a WAV file's chunks declare.
struct WavHeader {
    uint16_t encoding = 0;  // 1: integer PCM, 3: floating point
    uint16_t channels = 0;
    uint32_t rate = 0;
    // Bytes for one frame: 4 for 16-bit stereo. DecodeWav divides by it and so refuses 0 first.
    uint16_t blockAlign = 0;
    uint32_t dataBytes = 0;
};

constexpr uint16_t kWavPcm = 1;
constexpr uint16_t kWavFloat = 3;
constexpr uint16_t kWavExtensible = 0xFFFE;

std::string ChunkName(const uint8_t* id) {
    std::string name(reinterpret_cast<const char*>(id), 4);
    for (char& c : name) {
        // A line break among these file bytes would split the one-line error. Bytes from 0x80 up
        // are caught whether char is signed (below 0x20) or not (above 0x7e).
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    return "\"" + name + "\"";
}

/// Walks the chunks after "RIFF....WAVE": every chunk must fit in the file, so that no size it declares is
/// believed. Returns the problem, empty when the file holds a format and a data chunk.
std::string ReadWavHeader(Bytes bytes, WavHeader& out) {
    bool haveFormat = false;
    bool haveData = false;
    // DecodeBytes has matched "RIFF" and "WAVE", so the file has at least 12 bytes and size - pos
    // below cannot wrap.
    size_t pos = 12;
    while (bytes.size - pos >= 8) {
        const uint8_t* chunk = bytes.data + pos;
        const uint32_t length = Le32(chunk + 4);
        const size_t room = bytes.size - pos - 8;
        if (length > room) {
            return "its " + ChunkName(chunk) + " chunk declares " + std::to_string(length) +
                   " bytes, but only " + std::to_string(room) + " follow in the file";
        }
        const uint8_t* body = chunk + 8;
        // The first chunk of a kind counts; a repeated one is stepped over like an unknown chunk.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (length < 16) {
                return "its \"fmt \" chunk is " + std::to_string(length) + " bytes, too short for a format";
            }
            out.encoding = Le16(body);
            out.channels = Le16(body + 2);
            out.rate = Le32(body + 4);
            out.blockAlign = Le16(body + 12);
            // Two bytes at offset 24 need a body of 26. A shorter extensible chunk keeps 0xFFFE as
            // its encoding, which DecodeWav refuses.
            if (out.encoding == kWavExtensible && length >= 26) {
                out.encoding = Le16(body + 24);  // the sub-format's first two bytes name the encoding
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            out.dataBytes = length;
            haveData = true;
        }
        // Chunks are padded to an even length; a missing pad byte after the last one is harmless.
        pos += std::min<size_t>(8 + static_cast<size_t>(length) + (length & 1u), bytes.size - pos);
    }
    if (!haveFormat) {
        return "it has no \"fmt \" chunk";
    }
    if (!haveData) {
        return "it has no \"data\" chunk";
    }
    return {};
}

std::shared_ptr<const SoundData> DecodeWav(Bytes bytes, const std::string& name, std::string* error) {
    WavHeader header;
    if (std::string problem = ReadWavHeader(bytes, header); !problem.empty()) {
        return Refuse(error, name + " cannot be decoded as WAV: " + problem);
    }
    // Only encodings whose length the header states exactly: a compressed one grows when decoded.
    if (header.encoding != kWavPcm && header.encoding != kWavFloat) {
        return Refuse(error, name + " cannot be decoded as WAV: it is encoded as format " +
                                 std::to_string(header.encoding) +
                                 "; only PCM and floating-point WAV files are read");
    }
    if (header.channels < 1 || header.channels > 8 || header.blockAlign == 0) {
        return Refuse(error, name + " cannot be decoded as WAV: its format declares " +
                                 std::to_string(header.channels) + " channels in blocks of " +
                                 std::to_string(header.blockAlign) + " bytes");
    }
    // Worked out from the header alone, before SDL allocates: 176,400 data bytes in blocks of 4
    // are 44,100 frames, one second at 44,100 Hz.
    if (std::string problem = LimitProblem(header.rate, header.dataBytes / header.blockAlign);
        !problem.empty()) {
        return Refuse(error, name + " " + problem);
    }

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw whether or not loading works, so no path here closes it.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        return Refuse(error, name + " cannot be decoded as WAV: " + SDL_GetError());
    }
    // This is the rate as SDL read it, which goes into the result. With 0 frames only the rate can
    // fail.
    if (std::string problem = LimitProblem(spec.freq, 0); !problem.empty()) {
        SDL_FreeWAV(buffer);
        return Refuse(error, name + " " + problem);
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

// ---- Ogg Vorbis ----

/// libvorbisfile reads the file from memory through these.
struct MemoryStream {
    Bytes bytes;
    // Stays within 0..bytes.size: ReadStream moves it by whole items that fit and SeekStream
    // refuses targets outside. The subtraction in ReadStream depends on it.
    size_t position = 0;
};

size_t ReadStream(void* out, size_t size, size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0) {
        return 0;
    }
    // Like fread, this counts whole items: with 10 bytes left, a request for 3 items of 4 bytes
    // copies 2 and moves on by 8.
    const size_t items = std::min(count, (stream->bytes.size - stream->position) / size);
    std::memcpy(out, stream->bytes.data + stream->position, items * size);
    stream->position += items * size;
    return items;
}

int SeekStream(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(stream->bytes.size);
    ogg_int64_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<ogg_int64_t>(stream->position);
            break;
        case SEEK_END:
            base = size;
            break;
        default:
            return -1;
    }
    // Tested without forming base + offset, which could overflow. In a 100-byte file SEEK_END with
    // -30 lands on 70, while 1 is refused and leaves the position unchanged.
    if (offset < -base || offset > size - base) {
        return -1;
    }
    stream->position = static_cast<size_t>(base + offset);
    return 0;
}

long TellStream(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

/// Closes the decoder whichever way decoding ends.
struct VorbisFile {
    OggVorbis_File file{};
    // Set only after a successful open; libvorbisfile cleans up by itself when opening fails.
    bool open = false;
    ~VorbisFile() {
        if (open) {
            ov_clear(&file);
        }
    }
};

std::shared_ptr<const SoundData> DecodeOgg(Bytes bytes, const std::string& name, std::string* error) {
    const std::string cannot = name + " cannot be decoded as Ogg Vorbis";
    // Declared before `vorbis` and so destroyed after it, because the decoder holds this address
    // until ov_clear.
    MemoryStream stream{bytes, 0};
    const ov_callbacks callbacks{ReadStream, SeekStream, nullptr, TellStream};
    VorbisFile vorbis;
    if (ov_open_callbacks(&stream, &vorbis.file, nullptr, 0, callbacks) != 0) {
        return Refuse(error, cannot);
    }
    vorbis.open = true;
    // One logical stream: a chain may change its channels or rate part way.
    if (ov_streams(&vorbis.file) != 1) {
        return Refuse(error, cannot + ": it chains " + std::to_string(ov_streams(&vorbis.file)) + " streams");
    }
    const vorbis_info* info = ov_info(&vorbis.file, 0);
    const ogg_int64_t frames = ov_pcm_total(&vorbis.file, 0);
    if (!info || frames < 0) {
        return Refuse(error, cannot);
    }
    // Together with the length limit this bounds the buffer below to 300 s * 48,000 Hz * 8
    // channels = 115,200,000 values.
    if (info->channels < 1 || info->channels > 8) {
        return Refuse(error, cannot + ": it declares " + std::to_string(info->channels) + " channels");
    }
    if (std::string problem = LimitProblem(info->rate, frames); !problem.empty()) {
        return Refuse(error, name + " " + problem);
    }

    // Never more than the stream declares, whatever its pages hold.
    const size_t values = static_cast<size_t>(frames) * static_cast<size_t>(info->channels);
    std::vector<int16_t> decoded(values);
    const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    size_t filled = 0;
    while (filled < values) {
        int section = 0;
        // In bytes, at most 65,536 a call, and less near the end so that ov_read cannot write past
        // `decoded`.
        const size_t room = std::min<size_t>((values - filled) * sizeof(int16_t), 1 << 16);
        // The 2 and 1 ask for signed 16-bit words; with bigEndian they give the host order that
        // AUDIO_S16SYS promises to ConvertToS16.
        long got = ov_read(&vorbis.file, reinterpret_cast<char*>(decoded.data() + filled),
                           static_cast<int>(room), bigEndian, 2, 1, &section);
        if (got == 0) {
            break;  // the end, perhaps before the declared length
        }
        if (got < 0 || section != 0) {
            return Refuse(error, cannot + ": its data is damaged");
        }
        filled += static_cast<size_t>(got) / sizeof(int16_t);
    }
    // Drops a frame cut short: 7 stereo values become 6.
    filled -= filled % static_cast<size_t>(info->channels);
    auto sound = std::make_shared<SoundData>();
    sound->sampleRate = static_cast<int>(info->rate);
    std::string why;
    bool ok = filled == 0 ||
              ConvertToS16(reinterpret_cast<const uint8_t*>(decoded.data()), filled * sizeof(int16_t),
                           AUDIO_S16SYS, info->channels, sound->sampleRate, *sound, &why);
    if (!ok) {
        return Refuse(error, cannot + ": " + why);
    }
    return sound;
}

std::shared_ptr<const SoundData> DecodeBytes(Bytes bytes, const std::string& name, std::string* error) {
    std::shared_ptr<const SoundData> sound;
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
        sound = DecodeWav(bytes, name, error);
    } else if (StartsWith(bytes, 0, "OggS")) {
        sound = DecodeOgg(bytes, name, error);
    } else {
        return Refuse(error, name + " is neither a WAV nor an Ogg Vorbis file");
    }
    // One check for both decoders, which skip the conversion and return an empty sound when a file
    // has no samples.
    if (sound && sound->frames() == 0) {
        return Refuse(error, name + " holds no sound (no samples)");
    }
    return sound;
}

}  // namespace

std::shared_ptr<const SoundData> DecodeSoundBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                                                  std::string* error) {
    // DecodeSoundFile gives ReadFileSafely the same limit; the decoders rely on it where they
    // narrow sizes to int and long.
    if (bytes.size() > SoundLimits::kMaxFileBytes) {
        return Refuse(error, name + " is larger than " + DescribeByteCount(SoundLimits::kMaxFileBytes));
    }
    return DecodeBytes({bytes.data(), bytes.size()}, name, error);
}

std::shared_ptr<const SoundData> DecodeSoundFile(const std::string& path, std::string* error) {
    const std::string name = "the sound file " + path;
    FileRead read = ReadFileSafely(path, SoundLimits::kMaxFileBytes);
    switch (read.status) {
        case FileReadStatus::Read:
            return DecodeBytes({reinterpret_cast<const uint8_t*>(read.text.data()), read.text.size()}, name,
                               error);
        case FileReadStatus::Missing:
            return Refuse(error, name + " does not exist");
        default:
            return Refuse(error, name + " " + read.problem);
    }
}

}  // namespace engine
