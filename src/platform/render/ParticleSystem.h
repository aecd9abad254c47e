#pragma once
// Particle systems: small billboards emitted from a shape, moved on the CPU
// every frame (speed, gravity, drag, spin) and drawn by the render world.
// Presets give the two looks the game uses: confetti and a small explosion.

#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace engine {

/// A number drawn anew for each particle from [min, max]; a single value sets both ends.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float value) : min(value), max(value) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

/// The colour given to each new particle: one constant, or a pick from a palette when it is not empty.
struct ParticleColor {
    Color color = Color::White();
    std::vector<Color> palette;
    ParticleColor() = default;
    ParticleColor(Color c) : color(c) {}
};

/// Settings that shape every particle at birth.
struct ParticleMain {
    /// Length of one emission cycle in seconds (> 0).
    float duration = 5.0f;
    /// Starts the cycle again when it ends; otherwise emission stops after one cycle.
    bool loop = true;
    /// Plays as soon as the system becomes active.
    bool playOnAwake = true;
    ParticleRange startLifetime{5.0f};  ///< seconds
    ParticleRange startSpeed{5.0f};     ///< world units per second, along the shape's direction
    ParticleRange startSize{1.0f};      ///< world units
    ParticleRange startRotation{0.0f};  ///< degrees about the view axis
    ParticleColor startColor;
    /// Multiple of the world's gravity (9.81 units/s² downwards) applied to particles.
    float gravityModifier = 0.0f;
    /// Upper bound on live particles; emission beyond it is dropped.
    int maxParticles = 1000;

    /// Sets a single constant start colour (and drops any palette).
    void SetStartColor(Color c) { startColor = ParticleColor(c); }
};

/// A group of particles emitted at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};

struct ParticleEmission {
    bool enabled = true;
    /// New particles per second while playing.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
};

/// Where particles start and which way they fly.
enum class ParticleShapeKind {
    Sphere = 0,      ///< from a ball, outwards in every direction
    Hemisphere = 1,  ///< from a half ball, outwards and up (the object's +y)
    Cone = 2,        ///< from a disc, within `angle` of the object's +y
};

struct ParticleShape {
    ParticleShapeKind kind = ParticleShapeKind::Cone;
    /// Radius of the ball or disc, world units.
    float radius = 0.5f;
    /// Opening half-angle of the cone in degrees, 0..90.
    float angle = 25.0f;
};

enum class ParticleBlend {
    Alpha = 0,     ///< ordinary see-through
    Additive = 1,  ///< adds light: glows, sparks, fire
};

enum class ParticleSprite {
    SoftDisc = 0,  ///< round, soft edged: smoke, glow, sparks
    Square = 1,    ///< hard edged rectangle: confetti
};

/// How particles change over their life and how they are drawn.
struct ParticleLook {
    ParticleBlend blend = ParticleBlend::Alpha;
    ParticleSprite sprite = ParticleSprite::SoftDisc;
    /// Width over height of each sprite.
    float aspect = 1.0f;
    /// Size at the end of life, as a multiple of the start size (linear over life).
    float endSize = 1.0f;
    /// Colour at the end of life, multiplied with the start colour (linear over life).
    Color endColor{1, 1, 1, 0};
    /// Spin in degrees per second.
    ParticleRange spin{0.0f};
    /// Velocity lost per second, as a fraction (0 = none).
    float drag = 0.0f;
    /// Tumbling: the sprite's width swings as if it turned over, in turns per second (0 = none).
    ParticleRange tumble{0.0f};
    /// Streaks: each sprite is drawn along its motion, this many seconds of travel longer than it is
    /// wide (0 = sprites face the camera upright; sparks look right at about 0.02 to 0.05).
    float stretch = 0.0f;
};

/// One live particle, in world space.
struct Particle {
    Vector3 position{};
    Vector3 velocity{};
    Color startColor = Color::White();
    float startSize = 1.0f;
    float rotation = 0.0f;  // degrees
    float spin = 0.0f;      // degrees per second
    float tumble = 0.0f;    // turns per second
    float tumblePhase = 0.0f;
    float age = 0.0f;
    float lifetime = 1.0f;

    float life01() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Behaviour {
public:
    ParticleMain main;
    ParticleEmission emission;
    ParticleShape shape;
    ParticleLook look;

    /// Starts (or restarts) a cycle of emission; live particles stay.
    void Play();
    /// Stops emitting; live particles fly on and fade out. With `clear`, they are removed at once.
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear() { particles_.clear(); }
    /// Emits `count` particles now, whether or not the system plays.
    void Emit(int count);
    /// True from Play until Stop, or until a one-cycle system has ended and its last particle died.
    bool isPlaying() const { return playing_; }
    /// True while playing and within the cycle's emission time.
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Seconds into the current cycle.
    float time() const { return cycleTime_; }

    /// Moves the system on by `dt` seconds: emission, motion, ageing. The world calls it every frame.
    void Simulate(float dt);

    /// Current size and colour of a particle, after its changes over life.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnLateFrame() override;

private:
    void EmitOne();
    float Draw(ParticleRange r);

    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    bool playing_ = false;
    bool emitting_ = false;
    bool awoken_ = false;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;  // fractional particles owed by the emission rate
};

/// Ready-made looks.
namespace ParticlePresets {
/// Bright paper strips that burst upwards, flutter and fall: a celebration.
void Confetti(ParticleSystem& system);
/// A quick burst of glowing orange embers that grow and fade: a bullet striking metal.
void SmallExplosion(ParticleSystem& system);
}  // namespace ParticlePresets

}  // namespace engine
