#pragma once
// A sound as content: the file (WAV or Ogg Vorbis under the content root), how
// loud it plays and how much its pitch may vary from play to play. The file is
// decoded when the asset loads, so a missing or broken file stops the load
// there, with one line naming the asset and its "file" field. A clip whose
// file is still empty (as `bulwark new-asset` writes it) loads without sound;
// the components that play it refuse it where they name it.

#include <memory>
#include <string>

#include "platform/audio/SoundData.h"
#include "platform/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    /// The sound file relative to the content root ("audio/shield_deflect.wav").
    std::string file;
    /// Loudness of the clip, 0..1 (1 = as recorded).
    float volume = 1.0f;
    /// Each play runs at a speed drawn from [1 - pitchVariation, 1 + pitchVariation]; 0..0.5.
    float pitchVariation = 0.0f;

    /// Decodes `file` from the current world's content root. A file that is missing or cannot be decoded is
    /// a content error at this asset's "file" field; an empty `file` leaves the clip without sound.
    void OnLoaded() override;

    /// Uses sound made in code (tests, tools) instead of a file.
    void SetSound(std::shared_ptr<const SoundData> sound) { sound_ = std::move(sound); }
    /// The decoded sound, or nullptr before it was loaded.
    const std::shared_ptr<const SoundData>& sound() const { return sound_; }
    /// Seconds at normal speed (0 without sound).
    double length() const { return sound_ ? sound_->length() : 0.0; }
    /// The asset's file or, for a clip made in code, its name: how records and log lines name it.
    std::string label() const;

private:
    std::shared_ptr<const SoundData> sound_;
};

}  // namespace engine
