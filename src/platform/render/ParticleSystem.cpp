/*
 * Emits, moves and retires particles on the CPU, and works out their size and colour over life.
 * Play starts a cycle, then OnLateFrame passes the frame time to Simulate, which ages the live
 * particles before adding new ones. Rate emission, bursts and direct calls meet in Emit, which
 * enforces the particle limit and leaves the birth values to EmitOne. Random values come from one
 * generator per system, seeded in OnCreate, so the order of draws decides the outcome. The presets
 * at the end only fill in settings.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderWorld.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

struct ParticleSeeds {
    uint32_t made = 0;  // particle systems created in the world so far
};

// The counter is raised before use and the unsigned product wraps, so the first system gets
// 0x9E3779BA and each later one another seed.
uint32_t NextSystemSeed(World& world) {
    // Particles draw from their own generators, never from the world's shared one, so that effects do
    // not change what the game draws. Seeds follow creation order in the world, so runs (and restarts)
    // stay repeatable.
    return 0x9E3779B9u * ++world.Local<ParticleSeeds>().made + 1u;
}
}  // namespace

void ParticleSystem::OnCreate() {
    world().GetSystem<RenderWorld>();
    rng_.seed(NextSystemSeed(world()));
}

void ParticleSystem::OnEnable() {
    // Only the first enable can start the system by itself. Disabling and enabling again does not
    // replay it, nor does setting playOnAwake after that first time.
    if (!awoken_) {
        awoken_ = true;
        if (main.playOnAwake) {
            Play();
        }
    }
}

void ParticleSystem::OnLateFrame() {
    Simulate(Time::deltaTime());
}

float ParticleSystem::Draw(ParticleRange r) {
    // A constant range returns without touching the generator, so turning a constant into a real
    // range shifts the random values drawn after it.
    if (r.max <= r.min) {
        return r.min;
    }
    std::uniform_real_distribution<float> d(r.min, r.max);
    return d(rng_);
}

// The cycle state is reset but live particles are kept, so a restart overlaps with what is still
// flying and counts against the same limit.
void ParticleSystem::Play() {
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0f;
    // Bursts at time 0 go off at once, so a system played in a frame shows in that frame's drawing.
    if (emission.enabled) {
        for (const ParticleBurst& b : emission.bursts) {
            if (b.time <= 0.0f) {
                Emit(b.count);
            }
        }
    }
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) {
        particles_.clear();
    }
}

void ParticleSystem::Emit(int count) {
    // Particles over the limit are dropped, not owed for later. A zero or negative count emits
    // nothing.
    for (int i = 0; i < count && particleCount() < main.maxParticles; ++i) {
        EmitOne();
    }
}

void ParticleSystem::EmitOne() {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> sym(-1.0f, 1.0f);
    Vector3 dir;
    Vector3 offset;
    switch (shape.kind) {
        case ParticleShapeKind::Sphere:
        case ParticleShapeKind::Hemisphere: {
            // Points are drawn in a cube and kept only inside the unit ball, which makes every
            // direction equally likely. Points very near the centre are redrawn because they are
            // too short to normalize reliably.
            do {
                dir = {sym(rng_), sym(rng_), sym(rng_)};
            } while (dir.SqrLength() > 1.0f || dir.SqrLength() < 1e-4f);
            dir = dir.Normalized();
            if (shape.kind == ParticleShapeKind::Hemisphere) {
                dir.y = std::fabs(dir.y);
            }
            // The cube root spreads starting points evenly through the volume: a draw of 0.125
            // gives half the radius, and that inner ball holds one eighth of the volume.
            offset = dir * (shape.radius * std::cbrt(unit(rng_)));
            break;
        }
        case ParticleShapeKind::Cone: {
            float a = unit(rng_) * 2.0f * Mathf::kPi;
            // The square root does the same for a disc's area: a draw of 0.25 gives half the
            // radius, which encloses a quarter of the disc.
            float r = shape.radius * std::sqrt(unit(rng_));
            offset = {std::cos(a) * r, 0.0f, std::sin(a) * r};
            float spread = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::kDeg2Rad;
            float tilt = spread * std::sqrt(unit(rng_));
            // The heading is drawn apart from the position angle, so a particle may lean back
            // across the disc as well as outwards.
            float b = unit(rng_) * 2.0f * Mathf::kPi;
            dir = {std::sin(tilt) * std::cos(b), std::cos(tilt), std::sin(tilt) * std::sin(b)};
            break;
        }
    }
    const Transform& t = transform();
    Quaternion rot = t.rotation();
    Particle p;
    // Position is fixed in world space at birth, so moving the object later does not drag live
    // particles along. Its scale widens the emitting area but leaves the speed alone.
    p.position = t.position() + rot * Vector3::Scale(offset, t.lossyScale());
    p.velocity = rot * dir * Draw(main.startSpeed);
    p.lifetime = std::max(0.01f, Draw(main.startLifetime));
    p.startSize = Draw(main.startSize);
    p.rotation = Draw(main.startRotation);
    p.spin = Draw(look.spin) * (unit(rng_) < 0.5f ? -1.0f : 1.0f);
    p.tumble = Draw(look.tumble);
    p.tumblePhase = unit(rng_);
    const auto& palette = main.startColor.palette;
    if (palette.empty()) {
        p.startColor = main.startColor.color;
    } else {
        // Both bounds are inclusive, and size() - 1 would wrap on an empty palette, hence the
        // check above.
        std::uniform_int_distribution<size_t> pick(0, palette.size() - 1);
        p.startColor = palette[pick(rng_)];
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) {
        return;
    }
    // Motion and ageing first, so that particles born in this step start at age 0.
    float drag = std::max(0.0f, look.drag);
    // Exponential decay makes the damping independent of the frame rate: with drag 1.6, one step
    // of 0.5 s keeps about 0.45 of the velocity, and so do two steps of 0.25 s.
    float keep = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
    Vector3 gravity{0.0f, -kGravity * main.gravityModifier, 0.0f};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Dead particles go before emission, so their places under maxParticles are free for this
    // step's births.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // Emission over this step.
    if (playing_ && emitting_) {
        float duration = std::max(1e-3f, main.duration);
        float before = cycleTime_;
        float after = cycleTime_ + dt;
        if (emission.enabled) {
            // The fraction carries over between steps: at 10 per second and 0.016 s steps, 0.16
            // builds up each time, and the seventh step reaches 1.12, emits one and keeps 0.12.
            rateCarry_ += emission.rateOverTime * dt;
            int n = static_cast<int>(rateCarry_);
            rateCarry_ -= static_cast<float>(n);
            Emit(n);
            for (const ParticleBurst& b : emission.bursts) {
                // Bursts at time 0 fire in Play (and at each loop start below).
                if (b.time > 0.0f && b.time > before && b.time <= after) {
                    Emit(b.count);
                }
            }
        }
        cycleTime_ = after;
        if (cycleTime_ >= duration) {
            if (main.loop) {
                // The overshoot is kept so that loops do not drift: with a duration of 5, a step
                // from 4.99 to 5.01 resumes at 0.01, and bursts due by then fire now.
                cycleTime_ = std::fmod(cycleTime_, duration);
                if (emission.enabled) {
                    for (const ParticleBurst& b : emission.bursts) {
                        if (b.time <= cycleTime_) {
                            Emit(b.count);
                        }
                    }
                }
            } else {
                cycleTime_ = duration;
                emitting_ = false;
            }
        }
    }
    // Stop clears both flags, so this state arises only after a single cycle has run out. The
    // system counts as playing until its last particle dies.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;  // a one-cycle system is over
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // With endSize 2.2, a particle born at 0.5 measures 0.8 halfway through its life, as the
    // multiplier is then 1.6.
    return p.startSize * Mathf::Lerp(1.0f, look.endSize, Mathf::Clamp01(p.life01()));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = Mathf::Clamp01(p.life01());
    Color mul = Color::Lerp(Color::White(), look.endColor, t);
    return {p.startColor.r * mul.r, p.startColor.g * mul.g, p.startColor.b * mul.b, p.startColor.a * mul.a};
}

namespace ParticlePresets {

// Does not start by itself, so the caller must call Play, which fires the first 180 pieces; 90
// more follow at 0.25 s, well within the limit of 600.
void Confetti(ParticleSystem& s) {
    s.main.duration = 3.0f;
    s.main.loop = false;
    s.main.playOnAwake = false;
    s.main.startLifetime = {2.5f, 4.0f};
    s.main.startSpeed = {7.0f, 13.0f};
    s.main.startSize = {0.18f, 0.3f};
    s.main.startRotation = {0.0f, 360.0f};
    s.main.startColor.palette = {{1.0f, 0.25f, 0.35f, 1.0f}, {1.0f, 0.8f, 0.1f, 1.0f},
                                 {0.2f, 0.75f, 1.0f, 1.0f},  {0.35f, 0.9f, 0.35f, 1.0f},
                                 {0.85f, 0.4f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f, 1.0f}};
    s.main.gravityModifier = 0.35f;
    s.main.maxParticles = 600;
    s.emission.rateOverTime = 0.0f;
    s.emission.bursts = {{0.0f, 180}, {0.25f, 90}};
    s.shape.kind = ParticleShapeKind::Cone;
    s.shape.radius = 1.0f;
    s.shape.angle = 35.0f;
    s.look.blend = ParticleBlend::Alpha;
    s.look.sprite = ParticleSprite::Square;
    s.look.aspect = 0.55f;
    s.look.endSize = 1.0f;
    s.look.endColor = {1, 1, 1, 0};
    s.look.spin = {90.0f, 360.0f};
    // Against the reduced gravity of about 3.4 units/s², this drag holds the fall to roughly 2.1
    // units per second.
    s.look.drag = 1.6f;
    s.look.tumble = {0.8f, 2.0f};
}

void SmallExplosion(ParticleSystem& s) {
    s.main.duration = 0.5f;
    s.main.loop = false;
    // The single burst goes off inside Play, so apply this preset before the system is first
    // enabled, or call Play afterwards.
    s.main.playOnAwake = true;
    s.main.startLifetime = {0.25f, 0.55f};
    s.main.startSpeed = {1.5f, 4.5f};
    s.main.startSize = {0.25f, 0.55f};
    s.main.startRotation = 0.0f;
    s.main.startColor.palette = {
        {1.0f, 0.85f, 0.35f, 1.0f}, {1.0f, 0.55f, 0.15f, 1.0f}, {1.0f, 0.95f, 0.7f, 1.0f}};
    s.main.gravityModifier = 0.1f;
    s.main.maxParticles = 64;
    s.emission.rateOverTime = 0.0f;
    s.emission.bursts = {{0.0f, 28}};
    s.shape.kind = ParticleShapeKind::Sphere;
    s.shape.radius = 0.1f;
    s.look.blend = ParticleBlend::Additive;
    s.look.sprite = ParticleSprite::SoftDisc;
    s.look.aspect = 1.0f;
    s.look.endSize = 2.2f;
    s.look.endColor = {0.8f, 0.25f, 0.1f, 0.0f};
    s.look.spin = 0.0f;
    s.look.drag = 4.0f;
    s.look.tumble = 0.0f;
}

}  // namespace ParticlePresets
}  // namespace engine
