#include "platform/audio/AudioClip.h"

#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"

namespace engine {

void AudioClip::OnLoaded() {
    // Named as the loader names the file in its own errors about it.
    if (file.empty()) {
        return;  // a new clip, not filled in yet: refused where a component plays it
    }
    const std::string asset = content::ContentFile(assetPath());
    std::string error;
    sound_ = DecodeSoundFile(content::ContentFile(file), &error);
    if (!sound_) {
        throw content::ContentError(asset, "/file", error);
    }
}

std::string AudioClip::label() const {
    if (!assetPath().empty()) {
        return assetPath();
    }
    return name().empty() ? std::string("<audio clip>") : name();
}

}  // namespace engine
