/*
 * Keeps the list of playing voices and drives the back end from it. Play adds a voice, mixes it
 * against the listener and starts it; from then on OnDraw ends, mutes, moves, remixes or restarts
 * it once a frame. A voice's sounding flag says whether the back end has been told to start it, so
 * a loop can stay listed while silent. The list stays sorted by id, which the look-ups depend on.
 * Music is an ordinary looping voice whose id is also remembered.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#ifdef __EMSCRIPTEN__
#include "platform/audio/OpenAlAudioBackend.h"
#else
#include "platform/audio/SdlAudioBackend.h"
#endif
#include "platform/audio/Sound.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

namespace engine {

// With distances 2 and 40, a sound at 21 gets (40 - 21) / 38 = 0.5. When max is not beyond min,
// one of the two early returns always applies, so the division never sees a zero or negative
// range.
float DistanceGain(float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) {
        return 1.0f;
    }
    if (distance >= maxDistance) {
        return 0.0f;
    }
    return (maxDistance - distance) / (maxDistance - minDistance);
}

AudioSystem::AudioSystem(World& world)
    : world_(world), backend_(std::make_unique<SilentAudioBackend>()), random_(kPitchSeed) {}

AudioSystem::~AudioSystem() {
    for (const Voice& v : voices_) {
        if (v.sounding) {
            backend_->Stop(v.id);
        }
    }
}

// The stops must reach the old back end before it is replaced. Clearing sounding on the loops that
// stay is what makes OnDraw start them on the new one.
void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    for (Voice& v : voices_) {
        if (v.sounding) {
            backend_->Stop(v.id);
            v.sounding = false;
        }
    }
    // A one-shot belonged to the old device; a loop (the music among them) carries on, from its start, on
    // the new one at the next draw, as a loop whose switch came back on does. So a device opened a few
    // frames into the run still plays the music the first screen started.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop; });
    if (!IsPlaying(musicVoice_)) {
        musicVoice_ = 0;
    }
    // A null argument installs the silent back end, so backend_ can be used everywhere without a
    // check.
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

// ------------------------------------------------------------------ switches

namespace {
bool SwitchOn(World& world, const char* preference) {
    return world.preferences().GetInt(preference, 1) == 1;
}
}  // namespace

bool AudioSystem::SoundEnabled() const {
    return SwitchOn(world_, kSoundPreference);
}

bool AudioSystem::MusicEnabled() const {
    return SwitchOn(world_, kMusicPreference);
}

void AudioSystem::SetSoundEnabled(bool on) {
    world_.preferences().SetInt(kSoundPreference, on ? 1 : 0);
}

void AudioSystem::SetMusicEnabled(bool on) {
    world_.preferences().SetInt(kMusicPreference, on ? 1 : 0);
}

// ------------------------------------------------------------------ voices

std::vector<AudioSystem::Voice>::iterator AudioSystem::Locate(VoiceId voice) {
    // Voices are kept in start order and ids only grow, so the list is sorted by id: a binary search keeps
    // a look-up cheap with many voices playing.
    auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                               [](const Voice& v, VoiceId id) { return v.id < id; });
    // lower_bound gives the first id not below the one asked for, which may belong to a later
    // voice when the one asked for has ended, hence the equality test.
    return voice != 0 && it != voices_.end() && it->id == voice ? it : voices_.end();
}

AudioSystem::Voice* AudioSystem::Find(VoiceId voice) {
    auto it = Locate(voice);
    return it == voices_.end() ? nullptr : &*it;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId voice) const {
    return const_cast<AudioSystem*>(this)->Find(voice);
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
    return Find(voice) != nullptr;
}

// Requests that are refused return before an id or a pitch is drawn, so they leave both sequences
// untouched.
VoiceId AudioSystem::Play(const PlayRequest& request) {
    if (!request.clip || !request.clip->sound()) {
        return 0;
    }
    bool on = Enabled(request.bus);
    if (!on && !request.loop) {
        return 0;  // a one-shot while its switch is off is simply not heard
    }
    const AudioClip& clip = *request.clip;
    Voice v;
    v.id = nextVoice_++;
    v.bus = request.bus;
    v.sound = clip.sound();
    v.clip = clip.label();
    v.clipVolume = Mathf::Clamp01(clip.volume);
    v.volume = Mathf::Clamp01(request.volume);
    float spread = Mathf::Clamp(clip.pitchVariation, 0.0f, 0.5f);
    // A variation of 0.1 gives a speed between 0.9 and 1.1. The clamp to 0.5 keeps the speed at
    // 0.5 or more, which the division for endTime relies on. Without variation no number is drawn.
    v.pitch = spread > 0.0f ? 1.0f + random_.Range(-spread, spread) : 1.0f;
    v.loop = request.loop;
    v.spatial = request.spatial;
    v.position = request.position;
    v.follow = request.follow;
    v.minDistance = request.minDistance;
    v.maxDistance = request.maxDistance;
    // A sound of 2 seconds at pitch 1.25 ends after 1.6. Unscaled time is used, so the end does
    // not shift with the game's time scale.
    v.endTime = world_.unscaledTime() + v.sound->length() / v.pitch;
    voices_.push_back(std::move(v));
    Voice& added = voices_.back();
    // A loop whose switch is off stays in the list unmixed and not sounding; OnDraw mixes and
    // starts it later.
    if (on) {
        Mix(added, FindEar());
        StartOnBackend(added);
    }
    return added.id;
}

VoiceId AudioSystem::PlayMusic(PlayRequest request) {
    request.bus = AudioBus::Music;
    request.loop = true;
    request.spatial = false;
    if (Voice* current = Find(musicVoice_)) {
        // Sameness is judged by the decoded sound, not by the clip, so two clips that share one
        // sound count as the same music. A request without a clip falls through and just stops the
        // current music.
        if (request.clip && current->sound == request.clip->sound()) {
            current->volume = Mathf::Clamp01(request.volume);
            // A voice waiting for its switch only stores the new volume, which the mix before its
            // start picks up.
            if (current->sounding) {
                Mix(*current, FindEar());
                backend_->SetMix(current->id, current->gain, current->pan);
            }
            return current->id;
        }
        Stop(musicVoice_);
    }
    musicVoice_ = Play(request);
    return musicVoice_;
}

// The id is passed by value, so the last comparison still works when the caller hands in
// musicVoice_. Erasing shifts later voices, so pointers from Find must not be kept across this
// call.
void AudioSystem::Stop(VoiceId voice) {
    auto it = Locate(voice);
    if (it == voices_.end()) {
        return;
    }
    if (it->sounding) {
        backend_->Stop(it->id);
    }
    voices_.erase(it);
    if (voice == musicVoice_) {
        musicVoice_ = 0;
    }
}

// Copies gain and pan as they stand, so Mix has to run first. The voice counts as sounding even if
// the back end drops it; its end still comes from endTime.
void AudioSystem::StartOnBackend(Voice& v) {
    VoiceStart start;
    start.sound = v.sound;
    start.clip = v.clip;
    start.bus = v.bus;
    start.gain = v.gain;
    start.pan = v.pan;
    start.pitch = v.pitch;
    start.loop = v.loop;
    v.sounding = true;
    backend_->Start(v.id, start);
}

// ------------------------------------------------------------------ listener and mix

void AudioSystem::AddListener(SoundListener& listener) {
    listeners_.emplace_back(&listener);
}

// Also clears out entries whose listener no longer exists.
void AudioSystem::RemoveListener(SoundListener& listener) {
    std::erase_if(listeners_, [&](const Ref<SoundListener>& l) { return !l || l.get() == &listener; });
}

// The first enabled listener in the list wins; failing that, the object tagged MainCamera is used.
// With neither, present stays false and placed voices play without fall-off, in the centre.
AudioSystem::Ear AudioSystem::FindEar() const {
    Ear ear;
    const Transform* at = nullptr;
    for (const Ref<SoundListener>& l : listeners_) {
        if (SoundListener* listener = l.get(); listener && listener->isActiveAndEnabled()) {
            at = &listener->transform();
            break;
        }
    }
    if (!at) {
        if (SceneObject* camera = world_.FindWithTag("MainCamera")) {
            at = &camera->transform();
        }
    }
    if (at) {
        ear.present = true;
        ear.position = at->position();
        ear.right = at->right();
    }
    return ear;
}

void AudioSystem::Mix(Voice& v, const Ear& ear) const {
    float gain = v.clipVolume * v.volume;
    float pan = 0.0f;
    if (v.spatial && ear.present) {
        Vector3 toSound = v.position - ear.position;
        float distance = toSound.Length();
        gain *= DistanceGain(distance, v.minDistance, v.maxDistance);
        // A sound at the listener's own position has no direction; skipping it avoids dividing by
        // zero and leaves it centred. Otherwise a sound straight to the right gets 0.7, and one
        // straight ahead 0.
        if (distance > 1e-4f) {
            pan =
                kMaxPan * Mathf::Clamp(Vector3::Dot(toSound / distance, ear.right.Normalized()), -1.0f, 1.0f);
        }
    }
    v.gain = gain;
    v.pan = pan;
}

void AudioSystem::OnDraw() {
    // Indexed by the AudioBus value, so the order must stay effects, then music.
    const bool on[2] = {SoundEnabled(), MusicEnabled()};
    const double now = world_.unscaledTime();
    const Ear ear = FindEar();
    std::vector<Voice> kept;
    kept.reserve(voices_.size());
    for (Voice& v : voices_) {
        // The end is checked before the switch, so a one-shot that has run out is reported as
        // ended rather than stopped.
        if (!v.loop && now >= v.endTime) {
            if (v.sounding) {
                backend_->Ended(v.id);
            }
            continue;
        }
        bool switchOn = on[static_cast<int>(v.bus)];
        if (!switchOn) {
            if (v.sounding) {
                backend_->Stop(v.id);
                v.sounding = false;
            }
            if (!v.loop) {
                continue;  // switched off while it played: gone, not resumed
            }
        } else {
            // Once the followed object is gone, the voice stays at the last position copied here.
            if (SceneObject* followed = v.follow.get()) {
                v.position = followed->transform().position();
            }
            float gain = v.gain;
            float pan = v.pan;
            Mix(v, ear);
            if (!v.sounding) {
                StartOnBackend(v);  // a loop whose switch came back on
            } else if (std::fabs(gain - v.gain) > 1e-3f || std::fabs(pan - v.pan) > 1e-3f) {
                backend_->SetMix(v.id, v.gain, v.pan);
            }
        }
        // Survivors are appended in their old order, which keeps the list sorted for Locate.
        kept.push_back(std::move(v));
    }
    voices_ = std::move(kept);
    if (!IsPlaying(musicVoice_)) {
        musicVoice_ = 0;
    }
    backend_->Update();
}

// ------------------------------------------------------------------ facade

namespace Audio {

AudioSystem& System() {
    return World::Current().GetSystem<AudioSystem>();
}

// On failure the back end already installed is left in place.
bool OpenDevice() {
    std::string why;
#ifdef __EMSCRIPTEN__
    std::unique_ptr<AudioBackend> device = OpenAlAudioBackend::Open(&why);
#else
    std::unique_ptr<AudioBackend> device = SdlAudioBackend::Open(&why);
#endif
    if (!device) {
        Log::Info("no sound (" + why + "); playing silently");
        return false;
    }
    System().SetBackend(std::move(device));
    return true;
}

}  // namespace Audio

}  // namespace engine
