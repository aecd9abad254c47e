// Particles: every system's particles as camera-facing quads, systems and particles far to near.

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/GpuResources.h"
#include "platform/render/gles/RenderPasses.h"

namespace engine {

void DrawParticles(GpuResources& gpu, World& world, const FrameView& view, std::vector<ParticleVertex>& verts,
                   RenderStats& stats) {
    const Vector3 camPos = view.cameraPosition;
    const Vector3 camForward = view.cameraForward;
    std::vector<std::pair<float, ParticleSystem*>> systems;
    for (ParticleSystem* ps : world.FindAll<ParticleSystem>()) {
        if (ps->enabled() && ps->particleCount() > 0) {
            systems.push_back({Vector3::Dot(ps->transform().position() - camPos, camForward), ps});
        }
    }
    if (systems.empty()) {
        return;
    }
    std::sort(systems.begin(), systems.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Vector3 right = view.cameraRotation * Vector3::Right();
    Vector3 up = view.cameraRotation * Vector3::Up();
    glUseProgram(gpu.particle.id);
    SetMat4(gpu.particle["uViewProj"], view.viewProj);
    GLint spriteLoc = gpu.particle["uSprite"];
    glBindVertexArray(gpu.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.particleVbo);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    std::vector<std::pair<float, const Particle*>> order;
    for (auto& [dist, ps] : systems) {
        order.clear();
        for (const Particle& p : ps->particles()) {
            order.push_back({Vector3::Dot(p.position - camPos, camForward), &p});
        }
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        verts.clear();
        const ParticleLook& look = ps->look;
        for (auto& [d, p] : order) {
            if (d < 0.0f) {
                continue;
            }
            float size = ps->SizeOf(*p) * 0.5f;
            float w = size * look.aspect;
            if (p->tumble > 0.0f) {
                float turn = std::cos(2.0f * Mathf::kPi * (p->tumblePhase + p->tumble * p->age));
                w *= std::max(0.15f, std::fabs(turn));
            }
            float a = p->rotation * Mathf::kDeg2Rad;
            float ca = std::cos(a);
            float sa = std::sin(a);
            Vector3 ax = (right * ca + up * sa) * w;
            Vector3 ay = (up * ca - right * sa) * size;
            Color c = ps->ColorOf(*p);
            verts.push_back({p->position - ax - ay, {0, 0}, c});
            verts.push_back({p->position + ax - ay, {1, 0}, c});
            verts.push_back({p->position + ax + ay, {1, 1}, c});
            verts.push_back({p->position - ax + ay, {0, 1}, c});
        }
        size_t quads = verts.size() / 4;
        if (quads == 0) {
            continue;
        }
        gpu.EnsureQuadIndices(quads);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.quadIbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ParticleVertex)),
                     verts.data(), GL_STREAM_DRAW);
        if (look.blend == ParticleBlend::Additive) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glUniform1i(spriteLoc, look.sprite == ParticleSprite::SoftDisc ? 0 : 1);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.particles += static_cast<int>(quads);
    }
    glDepthMask(GL_TRUE);
}

}  // namespace engine
