// Particles and trails: every particle system's particles as camera-facing (or streaked) quads, and every
// trail as a ribbon facing the camera with its head glow; effects and the particles within each far to
// near.

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/GpuResources.h"
#include "platform/render/gles/RenderPasses.h"

namespace engine {

namespace {

// Sprite kinds of the particle program (uSprite).
constexpr int kSoftDisc = 0;
constexpr int kSquare = 1;
constexpr int kRibbon = 2;

// One thing to draw: either `particles` or `trail` is set, the other is null. `depth` is the
// distance along the camera's forward axis.
struct Effect {
    float depth = 0.0f;
    ParticleSystem* particles = nullptr;
    TrailRenderer* trail = nullptr;
};

// The corners must go round the quad in order, because the shared indices split it into a b c and
// a c d; any other order would fold it.
void AddQuad(std::vector<ParticleVertex>& v, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color ca, Color cb,
             Color cc, Color cd, Vector2 uvA = {0, 0}, Vector2 uvB = {1, 0}, Vector2 uvC = {1, 1},
             Vector2 uvD = {0, 1}) {
    v.push_back({a, uvA, ca});
    v.push_back({b, uvB, cb});
    v.push_back({c, uvC, cc});
    v.push_back({d, uvD, cd});
}

// Appends one quad per particle in front of the camera, farthest first, since blending depends on
// the order. `order` is scratch kept between calls to reuse its memory; its pointers lead into
// this system's particles and are only good during this call.
void BuildParticles(const ParticleSystem& ps, const FrameView& view, Vector3 right, Vector3 up,
                    std::vector<std::pair<float, const Particle*>>& order,
                    std::vector<ParticleVertex>& verts) {
    const Vector3 camPos = view.cameraPosition;
    const Vector3 camForward = view.cameraForward;
    order.clear();
    for (const Particle& p : ps.particles()) {
        order.push_back({Vector3::Dot(p.position - camPos, camForward), &p});
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const ParticleLook& look = ps.look;
    for (auto& [d, p] : order) {
        // A negative depth lies behind the camera's plane.
        if (d < 0.0f) {
            continue;
        }
        // Halved because the corners are laid out on both sides of the centre.
        const float size = ps.SizeOf(*p) * 0.5f;
        const Color c = ps.ColorOf(*p);
        const float speed = p->velocity.Length();
        // The speed limit keeps the division below away from zero; slower particles become plain
        // camera-facing quads.
        if (look.stretch > 0.0f && speed > 1e-4f) {
            // Along the motion, as long as the sprite plus the distance it travels in `stretch` seconds.
            Vector3 along = p->velocity / speed;
            // Perpendicular to both the motion and the direction to the camera, so the streak
            // shows its broad face. It shrinks to nothing when the particle flies straight at the
            // camera, and the plain quad below takes over.
            Vector3 side = Vector3::Cross(along, camPos - p->position);
            float sideLength = side.Length();
            if (sideLength > 1e-5f) {
                side = side / sideLength * (size * look.aspect);
                // Half the streak's length. With a half size of 0.1, speed 10 and stretch 0.1 it
                // is 0.1 + 0.5 = 0.6, so the whole streak is 1.2 long: the sprite's 0.2 plus 1.0
                // of travel.
                along = along * (size + speed * look.stretch * 0.5f);
                AddQuad(verts, p->position - along - side, p->position + along - side,
                        p->position + along + side, p->position - along + side, c, c, c, c);
                continue;
            }
        }
        float w = size * look.aspect;
        if (p->tumble > 0.0f) {
            // Fakes a flat piece turning over by narrowing its width; phase and `tumble` * age
            // count full turns. At a quarter turn the cosine is 0, and the floor of 0.15 keeps the
            // sprite from vanishing edge-on.
            float turn = std::cos(2.0f * Mathf::kPi * (p->tumblePhase + p->tumble * p->age));
            w *= std::max(0.15f, std::fabs(turn));
        }
        const float a = p->rotation * Mathf::kDeg2Rad;
        const float ca = std::cos(a);
        const float sa = std::sin(a);
        // The camera's right and up axes turned by the particle's rotation, so the quad keeps
        // facing the camera as it spins.
        const Vector3 ax = (right * ca + up * sa) * w;
        const Vector3 ay = (up * ca - right * sa) * size;
        AddQuad(verts, p->position - ax - ay, p->position + ax - ay, p->position + ax + ay,
                p->position - ax + ay, c, c, c, c);
    }
}

// The ribbon through the trail's points and its head, each point as wide and as coloured as its age says.
int BuildRibbon(const TrailRenderer& trail, const FrameView& view, std::vector<ParticleVertex>& verts) {
    struct Knot {
        Vector3 position;
        double time;
    };
    std::vector<Knot> knots;
    for (const TrailRenderer::Point& p : trail.points()) {
        knots.push_back({p.position, p.time});
    }
    // The head closes the ribbon unless the last point already sits on it, which would add a
    // segment of no length.
    if (knots.empty() || Vector3::Distance(knots.back().position, trail.head()) > 1e-4f) {
        knots.push_back({trail.head(), trail.now()});
    }
    const size_t n = knots.size();
    if (n < 2) {
        return 0;
    }
    std::vector<Vector3> sides(n);
    for (size_t i = 0; i < n; ++i) {
        // The direction runs from the previous knot to the next, and the ends use their single
        // neighbour: of three knots, the middle one takes 2 minus 0, the first 1 minus 0. Each
        // knot has one side vector, shared by the quads that meet there, so the ribbon bends
        // without gaps.
        Vector3 along = knots[std::min(i + 1, n - 1)].position - knots[i == 0 ? 0 : i - 1].position;
        Vector3 side = Vector3::Cross(along, view.cameraPosition - knots[i].position);
        float length = side.Length();
        // The cross product vanishes where the trail points at the camera or its knots coincide;
        // the camera's right axis then stands in.
        side = length > 1e-6f ? side / length : view.cameraRotation * Vector3::Right();
        sides[i] = side * (trail.WidthAt(knots[i].time) * 0.5f);
    }
    int segments = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const Knot& a = knots[i];
        const Knot& b = knots[i + 1];
        // The texture coordinate follows the knot's index, not the distance: five knots give 0,
        // 0.25, 0.5, 0.75 and 1 however far apart they are.
        const float ua = static_cast<float>(i) / static_cast<float>(n - 1);
        const float ub = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        const Color ca = trail.ColorAt(a.time);
        const Color cb = trail.ColorAt(b.time);
        AddQuad(verts, a.position - sides[i], b.position - sides[i + 1], b.position + sides[i + 1],
                a.position + sides[i], ca, cb, cb, ca, {ua, 0}, {ub, 0}, {ub, 1}, {ua, 1});
        ++segments;
    }
    return segments;
}

void BuildHeadGlow(const TrailRenderer& trail, Vector3 right, Vector3 up,
                   std::vector<ParticleVertex>& verts) {
    const float r = trail.headGlowSize * 0.5f;
    const Vector3 h = trail.head();
    const Color c = trail.startColor;
    AddQuad(verts, h - right * r - up * r, h + right * r - up * r, h + right * r + up * r,
            h - right * r + up * r, c, c, c, c);
}

void SetBlend(ParticleBlend blend) {
    if (blend == ParticleBlend::Additive) {
        // Adds the source scaled by its alpha to what is there and leaves the stored alpha
        // unchanged.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// Relies on the caller having bound the particle program, vertex array and vertex buffer. Each
// call replaces the buffer's contents, so drawing starts at index 0.
void DrawQuads(GpuResources& gpu, const std::vector<ParticleVertex>& verts, GLint spriteLoc, int sprite,
               RenderStats& stats) {
    const size_t quads = verts.size() / 4;
    if (quads == 0) {
        return;
    }
    gpu.EnsureQuadIndices(quads);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.quadIbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ParticleVertex)),
                 verts.data(), GL_STREAM_DRAW);
    glUniform1i(spriteLoc, sprite);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
}

}  // namespace

// Gathers the visible systems and trails, sorts them far to near and draws them one after another,
// refilling `verts` for each. Sorting is by whole effect, so the particles of two overlapping
// systems are not interleaved.
void DrawParticles(GpuResources& gpu, World& world, const FrameView& view, std::vector<ParticleVertex>& verts,
                   RenderStats& stats) {
    const Vector3 camPos = view.cameraPosition;
    const Vector3 camForward = view.cameraForward;
    std::vector<Effect> effects;
    for (ParticleSystem* ps : world.FindAll<ParticleSystem>()) {
        if (ps->enabled() && ps->particleCount() > 0) {
            // A system whose origin is behind the camera is kept, as some of its particles may
            // still be in front; BuildParticles checks each one.
            effects.push_back({Vector3::Dot(ps->transform().position() - camPos, camForward), ps, nullptr});
        }
    }
    for (TrailRenderer* trail : world.FindAll<TrailRenderer>()) {
        if (trail->enabled() && trail->visible()) {
            effects.push_back({Vector3::Dot(trail->head() - camPos, camForward), nullptr, trail});
        }
    }
    if (effects.empty()) {
        return;
    }
    // Stable, so effects at equal depth keep the order they were gathered in, systems before
    // trails.
    std::stable_sort(effects.begin(), effects.end(),
                     [](const Effect& a, const Effect& b) { return a.depth > b.depth; });
    const Vector3 right = view.cameraRotation * Vector3::Right();
    const Vector3 up = view.cameraRotation * Vector3::Up();
    glUseProgram(gpu.particle.id);
    SetMat4(gpu.particle["uViewProj"], view.viewProj);
    const GLint spriteLoc = gpu.particle["uSprite"];
    glBindVertexArray(gpu.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.particleVbo);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // The depth test lets meshes hide particles, while no depth is written, so translucent quads
    // do not cut holes in those drawn after them.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    std::vector<std::pair<float, const Particle*>> order;
    for (const Effect& e : effects) {
        verts.clear();
        if (e.particles) {
            const ParticleLook& look = e.particles->look;
            BuildParticles(*e.particles, view, right, up, order, verts);
            SetBlend(look.blend);
            // Counted from the quads built, so particles behind the camera are left out.
            stats.particles += static_cast<int>(verts.size() / 4);
            DrawQuads(gpu, verts, spriteLoc, look.sprite == ParticleSprite::SoftDisc ? kSoftDisc : kSquare,
                      stats);
            continue;
        }
        const TrailRenderer& trail = *e.trail;
        SetBlend(trail.blend);
        stats.trailSegments += BuildRibbon(trail, view, verts);
        DrawQuads(gpu, verts, spriteLoc, kRibbon, stats);
        if (trail.headGlowSize > 0.0f) {
            // The ribbon has already been drawn from these vertices. The glow needs another sprite
            // kind and so its own draw call, over the ribbon and with the same blending.
            verts.clear();
            BuildHeadGlow(trail, right, up, verts);
            DrawQuads(gpu, verts, spriteLoc, kSoftDisc, stats);
        }
    }
    // Depth writes are turned back on because clearing the depth buffer obeys this mask too.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
