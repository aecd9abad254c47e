// The interface overlay: the 2D batch's quads over everything, in its commands' order.

#include <cmath>
#include <cstdint>

#include "platform/render/Batch2D.h"
#include "platform/render/gles/FrameView.h"
#include "platform/render/gles/GpuResources.h"
#include "platform/render/gles/RenderPasses.h"

namespace engine {

// Uploads the whole batch once, then draws one slice of it per command, so later commands cover
// earlier ones. An empty batch returns before touching GL state or `stats`.
void DrawOverlay(GpuResources& gpu, const Batch2D& overlay, const FrameView& view, RenderStats& stats) {
    if (overlay.vertices().empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is blended with its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gpu.flat.id);
    glUniform2f(gpu.flat["uScreen"], static_cast<float>(view.width), static_cast<float>(view.height));
    glUniform1i(gpu.flat["uTex"], 0);
    glBindVertexArray(gpu.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.flatVbo);
    gpu.EnsureQuadIndices(overlay.quadCount());
    // The index buffer binding is stored in the bound vertex array, so flatVao has to be bound
    // before this.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.quadIbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(overlay.vertices().size() * sizeof(Batch2D::Vertex)),
                 overlay.vertices().data(), GL_STREAM_DRAW);
    for (const Batch2D::Command& cmd : overlay.commands()) {
        if (cmd.quadCount == 0) {
            continue;
        }
        if (cmd.scissor) {
            const Rect& r = *cmd.scissor;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                      static_cast<GLsizei>(std::ceil(r.width)), static_cast<GLsizei>(std::ceil(r.height)));
        } else {
            // Scissor state carries over from the previous command, so an unclipped one has to
            // turn it off.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, gpu.TextureFor(cmd.texture));
        // The offset is in bytes, at six 32-bit indices per quad: firstQuad 3 starts at 3 * 6 * 4
        // = 72.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstQuad) * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    stats.overlayQuads = static_cast<int>(overlay.quadCount());
}

}  // namespace engine
