#include "platform/audio/Sound.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace engine {

// ------------------------------------------------------------------ Sound

void Sound::OnCreate() {
    world().GetSystem<AudioSystem>();
}

void Sound::OnStart() {
    if (playOnStart) {
        Play();
    }
}

void Sound::OnEnable() {
    // Set only when OnDisable cut a loop short, so the first enabling plays nothing here and
    // leaves that to OnStart.
    if (resumeLoop_) {
        resumeLoop_ = false;
        Play();
    }
}

void Sound::OnDisable() {
    AudioSystem& audio = world().GetSystem<AudioSystem>();
    // A loop waiting for its switch counts as playing, so it is resumed later as well. A loop
    // already ended by Stop is not.
    if (loop && audio.IsPlaying(voice_)) {
        audio.Stop(voice_);
        voice_ = 0;
        resumeLoop_ = true;
    }
}

namespace {
// How fast the touch closed: the relative velocity's part against the contact normal, which points from the
// other side towards this one. A slide along the surface does not count.
float ClosingSpeed(const Collision& collision) {
    // Without a contact there is no normal to project on, so the whole relative speed counts,
    // sideways motion included.
    if (collision.contacts.empty()) {
        return collision.relativeVelocity.Length();
    }
    // With normal (0, 1, 0), a relative velocity of (3, -4, 0) gives 4: the 3 along the surface
    // drops out. Objects moving apart give a negative value, raised to 0.
    return std::max(0.0f, -Vector3::Dot(collision.relativeVelocity, collision.contacts.front().normal));
}
}  // namespace

void Sound::OnCollisionBegin(const Collision& collision) {
    if (!playOnCollision || !clip) {
        return;
    }
    if (!collisionTag.empty() &&
        (!collision.sceneObject || !collision.sceneObject->CompareTag(collisionTag))) {
        return;
    }
    // Its own parts are no impact: a ragdoll's limbs striking its hips are not the landing.
    if (collision.sceneObject && (collision.sceneObject->transform().IsChildOf(transform()) ||
                                  transform().IsChildOf(collision.sceneObject->transform()))) {
        return;
    }
    if (ClosingSpeed(collision) < minImpactSpeed) {
        return;
    }
    const double now = world().time();
    // With an interval of 0.15, touches at 1.00, 1.10 and 1.20 sound at 1.00 and 1.20: the dropped
    // one does not restart the wait.
    if (now - lastCollisionSound_ < collisionInterval) {
        return;  // a tumble of touches is one knock
    }
    // Reached only by touches that passed every test, so a soft one does not use up the interval.
    // It is set even if no voice starts, as when effects are switched off.
    lastCollisionSound_ = now;
    PlayOneShot(clip.get());
}

// Looping is a parameter rather than read from the field, so that a one-shot from a looping Sound
// still ends.
PlayRequest Sound::Request(const AudioClip& played, bool loops) const {
    PlayRequest r;
    r.clip = &played;
    r.bus = AudioBus::Effects;
    r.volume = volume;
    r.loop = loops;
    r.spatial = spatial;
    r.position = transform().position();
    r.follow = &sceneObject();
    r.minDistance = minDistance;
    r.maxDistance = maxDistance;
    return r;
}

void Sound::Play() {
    AudioSystem& audio = world().GetSystem<AudioSystem>();
    // Done before the clip is tested, so Play without a clip still silences the previous one.
    audio.Stop(voice_);
    voice_ = 0;
    if (!clip) {
        if (!warned_) {
            warned_ = true;
            Log::Warning("Sound on '" + sceneObject().name() + "': Play without a clip");
        }
        return;
    }
    // Gives 0 for a single play while effects are switched off; a loop gets a waiting voice
    // instead.
    voice_ = audio.Play(Request(*clip, loop));
}

void Sound::Stop() {
    AudioSystem& audio = world().GetSystem<AudioSystem>();
    audio.Stop(voice_);
    voice_ = 0;
    for (VoiceId v : oneShots_) {
        audio.Stop(v);
    }
    oneShots_.clear();
}

void Sound::PlayOneShot(AudioClip* oneShot) {
    if (!oneShot || !oneShot->sound()) {
        Log::Warning("Sound on '" + sceneObject().name() + "': PlayOneShot " +
                     (oneShot ? "of " + oneShot->label() + ", which names no sound file" : "without a clip"));
        return;
    }
    AudioSystem& audio = world().GetSystem<AudioSystem>();
    // Ended one-shots are dropped once the list has doubled since the last time, so each call costs about
    // the same however many this sound has playing.
    if (oneShots_.size() >= pruneOneShotsAt_) {
        std::erase_if(oneShots_, [&](VoiceId v) { return !audio.IsPlaying(v); });
        pruneOneShotsAt_ = std::max(kFewOneShots, 2 * oneShots_.size());
    }
    if (VoiceId v = audio.Play(Request(*oneShot, false))) {
        oneShots_.push_back(v);
    }
}

bool Sound::isPlaying() const {
    // One-shots do not count here, only the voice started by Play.
    return world().GetSystem<AudioSystem>().IsPlaying(voice_);
}

// ------------------------------------------------------------------ SoundListener

void SoundListener::OnEnable() {
    world().GetSystem<AudioSystem>().AddListener(*this);
}

void SoundListener::OnDisable() {
    world().GetSystem<AudioSystem>().RemoveListener(*this);
}

// ------------------------------------------------------------------ MusicPlayer

void MusicPlayer::OnCreate() {
    world().GetSystem<AudioSystem>();
}

void MusicPlayer::OnStart() {
    if (playOnStart) {
        Play();
    }
}

// Nothing records that the music was playing, so unlike a looping Sound it is not resumed on
// enabling.
void MusicPlayer::OnDisable() {
    Stop();
}

void MusicPlayer::Play() {
    if (!clip) {
        return;  // refused at load; only a player made in code gets here
    }
    PlayRequest r;
    r.clip = clip.get();
    // Bus and loop are left at their defaults, since PlayMusic sets up a loop on the music bus.
    r.volume = volume;
    voice_ = world().GetSystem<AudioSystem>().PlayMusic(r);
}

void MusicPlayer::Stop() {
    AudioSystem& audio = world().GetSystem<AudioSystem>();
    // Only this player's music: another player may have taken the music over meanwhile.
    if (voice_ != 0 && audio.musicVoice() == voice_) {
        audio.Stop(voice_);
    }
    voice_ = 0;
}

bool MusicPlayer::isPlaying() const {
    VoiceId music = world().GetSystem<AudioSystem>().musicVoice();
    // The zero test matters: with no music and no voice of its own, both ids are 0 and would
    // compare equal.
    return music != 0 && music == voice_;
}

}  // namespace engine
