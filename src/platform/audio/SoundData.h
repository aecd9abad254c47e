#pragma once
// Decoded sound: 16-bit samples, interleaved by channel, at the file's rate.
// WAV files are read with SDL's own reader once their chunks are checked
// against the file, and Ogg Vorbis files with libvorbisfile, so that a sound
// can be checked and measured without an audio device (content load, tests,
// headless runs). Every sound file is hostile until read: its size, rate and
// length are checked from its header before anything is decoded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Limits on a sound file; each is a content error naming the file. The game's sounds are 22 050 Hz mono
/// effects of a few seconds and one music loop, well inside them. At the limits a sound costs at most
/// 48 000 Hz * 300 s * 2 channels * 2 bytes = 55 MiB once decoded.
struct SoundLimits {
    static constexpr int kMinRate = 8000;    ///< frames a second
    static constexpr int kMaxRate = 48000;   ///< the rate the mixer plays at; more is never heard
    static constexpr int kMaxSeconds = 300;  ///< five minutes
    /// Largest file read: a five-minute 48 kHz stereo WAV of 32-bit samples is 110 MiB.
    static constexpr std::uintmax_t kMaxFileBytes = 128ull * 1024 * 1024;
};

struct SoundData {
    /// Frames a second (SoundLimits::kMinRate..kMaxRate).
    int sampleRate = 22050;
    /// 1 (mono) or 2 (stereo).
    int channels = 1;
    /// channels * frames values in -32768..32767.
    std::vector<int16_t> samples;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    /// Seconds at normal speed.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

/// Reads a .wav or .ogg file. On failure returns nullptr and sets `error` to one line naming the file
/// and the reason ("... does not exist", "... cannot be decoded as WAV: ...", "... lasts ...").
std::shared_ptr<const SoundData> DecodeSoundFile(const std::string& path, std::string* error);

/// Decodes WAV or Ogg Vorbis bytes (told apart by their signature); `name` appears in the error line.
std::shared_ptr<const SoundData> DecodeSoundBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                                                  std::string* error);

}  // namespace engine
