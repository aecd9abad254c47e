// Fuzz target: the bytes of a sound file (WAV or Ogg Vorbis). The decoder
// either refuses them with one error naming the file, or gives mono or stereo
// samples at a rate and of a length within the limits.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/audio/SoundData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::SoundLimits;
    std::string error;
    auto sound = engine::DecodeSoundBytes(std::vector<uint8_t>(data, data + size), "fuzz.wav", &error);
    if (!sound) {
        FUZZ_CHECK(error.rfind("fuzz.wav ", 0) == 0 && error.find('\n') == std::string::npos);
        return 0;
    }
    FUZZ_CHECK(sound->channels == 1 || sound->channels == 2);
    FUZZ_CHECK(sound->sampleRate >= SoundLimits::kMinRate && sound->sampleRate <= SoundLimits::kMaxRate);
    FUZZ_CHECK(sound->frames() > 0 && sound->samples.size() % static_cast<size_t>(sound->channels) == 0);
    FUZZ_CHECK(sound->length() <= SoundLimits::kMaxSeconds);
    return 0;
}
