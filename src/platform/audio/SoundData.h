#pragma once
// Decoded sound: 16-bit samples, interleaved by channel, at the file's rate.
// WAV files are read with SDL's own reader and Ogg Vorbis files with
// stb_vorbis, so that a sound can be checked and measured without an audio
// device (content load, tests, headless runs).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct SoundData {
    /// Frames a second (8000..192000).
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
/// and the reason ("... does not exist", "... cannot be decoded as WAV: ...").
std::shared_ptr<const SoundData> DecodeSoundFile(const std::string& path, std::string* error);

/// Decodes WAV or Ogg Vorbis bytes (told apart by their signature); `name` appears in the error line.
std::shared_ptr<const SoundData> DecodeSoundBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                                                  std::string* error);

}  // namespace engine
