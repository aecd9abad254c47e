#pragma once
// The components that play sound: Sound (effects, 2D or placed in the world),
// SoundListener (the ear placed sounds are heard from) and MusicPlayer (the
// one music loop). Content wires them with callback lists and channel
// listeners:
//
//   {"type": "Sound", "clip": {"asset": "assets/audio/Shield Deflect.asset.json"}, "spatial": true}
//   {"target": {"ref": "Shield", "component": "Sound"}, "call": "Play"}
//   {"target": {"ref": "Sounds", "component": "Sound"}, "call": "PlayOneShot",
//    "arg": {"asset": "assets/audio/Win.asset.json"}}

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {

/// Plays effects: its own clip with Play (one voice: a new Play restarts it), and any clip on top with
/// PlayOneShot. A placed sound fades with its distance from the listener and follows its object. When the
/// component or its object is disabled or destroyed a loop stops (and starts again when it is enabled
/// again); single plays run to their end.
class Sound : public Behaviour {
public:
    /// The clip Play plays; may stay empty for a sound used only with PlayOneShot.
    Ref<AudioClip> clip;
    /// Loudness on top of the clip's, 0..1.
    float volume = 1.0f;
    /// Placed in the world at this object (fall-off, stereo position) rather than 2D.
    bool spatial = false;
    /// A placed sound is at full loudness up to minDistance and silent from maxDistance on (world units).
    float minDistance = 2.0f;
    float maxDistance = 40.0f;
    /// Plays the clip once the component starts.
    bool playOnStart = false;
    /// Play repeats the clip until Stop.
    bool loop = false;
    /// Plays the clip once each time the object begins to touch something at least `minImpactSpeed` fast
    /// (a box knocked over, a ragdoll landing), at most once every `collisionInterval` seconds. Touches of
    /// objects of its own hierarchy (its children, its parents) make no sound.
    bool playOnCollision = false;
    /// Touches that close slower than this along their normal make no sound (a slide, a resting touch),
    /// world units a second; 0: every touch.
    float minImpactSpeed = 1.0f;
    /// Least time between two collision sounds, seconds of game time.
    float collisionInterval = 0.15f;
    /// Only touches of objects with this tag make the collision sound; empty: any object. A bullet
    /// carries one Sound per tag it can strike ("Enemy", "Mirror", ...), listed before the component that
    /// destroys the bullet on the strike: an object going away gets no more of its touches.
    std::string collisionTag;

    /// Plays `clip` from its start (stopping this sound's previous Play).
    void Play();
    /// Silences everything this sound plays (its Play and its one-shots).
    void Stop();
    /// Plays `oneShot` once over whatever this sound plays, with its volume and placement.
    void PlayOneShot(AudioClip* oneShot);
    /// Whether the clip started with Play is still playing.
    bool isPlaying() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionBegin(const Collision& collision) override;

private:
    PlayRequest Request(const AudioClip& played, bool loops) const;

    VoiceId voice_ = 0;
    bool resumeLoop_ = false;  // a loop stopped by OnDisable
    static constexpr size_t kFewOneShots = 16;
    std::vector<VoiceId> oneShots_;          // started by PlayOneShot, possibly ended since
    size_t pruneOneShotsAt_ = kFewOneShots;  // oneShots_ drops its ended voices when it reaches this size
    double lastCollisionSound_ = -1.0e9;     // game time of the last collision sound
    bool warned_ = false;
};

/// The ear placed sounds are heard from: the first enabled one in the world, else the object tagged
/// "MainCamera". With neither, placed sounds play as 2D sounds.
class SoundListener : public Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// The music: loops its clip on the music bus, quietly by default. Only one music plays at a time; Play of
/// the music already playing changes nothing, so screens may call it every time they show.
class MusicPlayer : public Behaviour {
public:
    /// The music loop (required).
    Ref<AudioClip> clip;
    /// Loudness on top of the clip's, 0..1.
    float volume = 0.4f;
    /// Starts the music once the component starts.
    bool playOnStart = true;

    void Play();
    void Stop();
    bool isPlaying() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

private:
    VoiceId voice_ = 0;
};

}  // namespace engine
