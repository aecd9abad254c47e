/*
 * Builds and owns the GL objects the drawing passes share, and hands them out by what is to be
 * drawn. Create must succeed first in the current context; it links the fixed programs and records
 * each mesh's vertex layout in a vertex array. Within a frame, UploadInstances fills the one
 * instance buffer, then BindMeshInstances points a mesh at a batch's part of it and SurfaceProgram
 * picks the program. Surface variants and picture textures are made on first use and cached. The
 * texture cache is keyed by object id and aged against `frame`, which is read but not advanced
 * here.
 */
#include "platform/render/gles/GpuResources.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Texture.h"
#include "platform/render/gles/DrawItems.h"
#include "platform/render/gles/Shaders.h"

namespace engine {

namespace {

// Per-instance attributes 3..10: four model columns, colour, emission, texture scale and offset, rim.
constexpr GLuint kFirstInstanceAttribute = 3;
// Eight attributes of four floats each make the 32 floats of InstanceData, so a field added there
// needs this count, the attribute pointers and the shader inputs changed together.
constexpr GLuint kInstanceAttributes = 8;

// Surface variants: lit with 0, 1 or 4 shadow taps, unlit, additive; each without and with a texture.
enum SurfaceVariant { kLitNoShadow, kLitShadow1, kLitShadow4, kUnlit, kAdditive, kVariantsPerTexture };

// Untextured variants take slots 0 to 4 and textured ones 5 to 9: kLitShadow4 is 2, or 2 + 5 = 7
// with a texture. MakeSurfaceProgram undoes this with a remainder and a comparison, so both must
// change together.
int SurfaceIndex(SurfaceVariant variant, bool textured) {
    return variant + (textured ? kVariantsPerTexture : 0);
}

// The text goes in front of the shader body because GLSL ES accepts #version only at the very
// start of the source. Additive counts as unlit too, so kAdditive sets both UNLIT and ADDITIVE to
// 1.
std::string SurfaceDefines(SurfaceVariant variant, bool textured) {
    const int taps = variant == kLitShadow1 ? 1 : variant == kLitShadow4 ? 4 : 0;
    return std::string("#version 300 es\n") + "#define TEXTURED " + (textured ? "1" : "0") + "\n" +
           "#define UNLIT " + (variant == kUnlit || variant == kAdditive ? "1" : "0") + "\n" +
           "#define ADDITIVE " + (variant == kAdditive ? "1" : "0") + "\n" + "#define SHADOW_TAPS " +
           std::to_string(taps) + "\n";
}

}  // namespace

// The context that made the objects must still be current here. GL ignores the name 0 in these
// delete calls, so this also cleans up after a Create that stopped halfway or a shadow map that
// was never made.
GpuResources::~GpuResources() {
    for (GlProgram& p : surfaces) {
        glDeleteProgram(p.id);
    }
    for (GlProgram* p : {&shadow, &sky, &particle, &flat}) {
        glDeleteProgram(p->id);
    }
    for (GpuMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    GLuint vaos[] = {emptyVao, particleVao, flatVao};
    glDeleteVertexArrays(3, vaos);
    GLuint buffers[] = {particleVbo, flatVbo, quadIbo, instanceVbo, frameUbo};
    glDeleteBuffers(5, buffers);
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &shadowTex);
    glDeleteFramebuffers(1, &shadowFbo);
    for (auto& [key, t] : textures_) {
        glDeleteTextures(1, &t.id);
    }
}

// On failure the objects made so far stay in the members and are left to the destructor. The order
// matters: the instance buffer has to exist before the mesh loop, and the quad index buffer before
// the two vertex arrays that refer to it.
bool GpuResources::Create(std::string* error) {
    std::string why;
    struct Source {
        GlProgram* program;
        const char* vs;
        const char* fs;
    };
    // One surface variant now, so that a driver that cannot build the surface program says so here; the
    // others are made when first drawn with (and so cost nothing unless a scene needs them).
    if (!MakeSurfaceProgram(SurfaceIndex(kLitShadow1, false), error)) {
        return false;
    }
    const Source sources[] = {
        {&shadow, shaders::kShadowVertex, shaders::kShadowFragment},
        {&sky, shaders::kSkyVertex, shaders::kSkyFragment},
        {&particle, shaders::kParticleVertex, shaders::kParticleFragment},
        {&flat, shaders::kFlatVertex, shaders::kFlatFragment},
    };
    for (const Source& src : sources) {
        src.program->id = LinkProgram(src.vs, src.fs, &why);
        if (!src.program->id) {
            if (error) {
                *error = why;
            }
            return false;
        }
    }

    // The surface programs get the same treatment in MakeSurfaceProgram, as each is linked.
    BindFrameBlock(shadow);
    glGenBuffers(1, &frameUbo);
    glGenBuffers(1, &instanceVbo);

    // The slot number is taken apart the way Mesh puts it together: with three detail levels, slot
    // 7 would be kind 7 / 3 = 2 at detail 7 % 3 = 1.
    for (int i = 0; i < kMeshKindCount * kMeshDetailLevels; ++i) {
        const auto kind = static_cast<MeshKind>(i / kMeshDetailLevels);
        const int detail = i % kMeshDetailLevels;
        MeshData data = BuildMesh(kind, detail);
        GpuMesh& m = meshes[i];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        // The index buffer binding is part of the vertex array's state, so it must be made while
        // m.vao is bound. The array buffer binding is not: each glVertexAttribPointer call records
        // the buffer bound at that moment, which is why m.vbo stays bound until the three
        // per-vertex attributes are set.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        m.boundsRadius = data.boundsRadius;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + kInstanceAttributes; ++a) {
            glEnableVertexAttribArray(a);
            // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
            // Enabling and divisor are stored in the vertex array, so later binds need to set only
            // the pointers.
            glVertexAttribDivisor(a, 1);
        }
        // For a kind without detail levels this resolves to level 0, the level Mesh returns for it
        // whatever detail is asked for.
        BindMeshInstances(kind, detail, 0);
    }

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &quadIbo);

    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glGenBuffers(1, &particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    // The vertex array stores the buffer's name, not its contents. EnsureQuadIndices refills the
    // same name, so a later growth reaches particles and flat quads without touching their vertex
    // arrays.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));

    using V = Batch2D::Vertex;
    glGenVertexArrays(1, &flatVao);
    glBindVertexArray(flatVao);
    glGenBuffers(1, &flatVbo);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    const struct {
        GLuint index;
        GLint size;
        size_t offset;
    } flatAttribs[] = {{0, 2, offsetof(V, position)}, {1, 2, offsetof(V, uv)},
                       {2, 4, offsetof(V, color)},    {3, 2, offsetof(V, local)},
                       {4, 2, offsetof(V, halfSize)}, {5, 1, offsetof(V, radius)}};
    for (const auto& a : flatAttribs) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, sizeof(V),
                              reinterpret_cast<void*>(a.offset));
    }
    // EnsureQuadIndices binds the index buffer, which would be recorded in whatever vertex array
    // is bound. Unbinding first keeps that from changing one of the arrays set up above.
    glBindVertexArray(0);
    EnsureQuadIndices(4096);

    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const uint8_t whiteTexel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whiteTexel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // GL keeps an error flag until it is read, so one check here covers the calls above. An unread
    // error from earlier work in the same context would be reported here as well.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        if (error) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "GL error 0x%04x while making drawing resources", err);
            *error = buf;
        }
        return false;
    }
    return true;
}

// When the size is unchanged nothing is bound or touched, but a rebuild leaves shadowFbo and
// shadowTex bound, so a caller must bind the framebuffer it wants to draw into afterwards. A
// refused size sets shadowSize back to 0, so the next call with a real size tries again instead of
// taking the early return.
bool GpuResources::MakeShadowMap(int size) {
    if (size == shadowSize) {
        return true;
    }
    if (!shadowTex) {
        glGenTextures(1, &shadowTex);
        glGenFramebuffers(1, &shadowFbo);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    // Linear filtering of a depth texture is allowed in ES 3.0 only together with the compare mode
    // set below. One lookup then blends the pass or fail results of neighbouring texels rather
    // than their depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    GLenum none = GL_NONE;
    // The framebuffer has a depth attachment and no colour, so colour writes and reads are
    // switched off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    shadowSize = ok ? size : 0;
    return ok;
}

void GpuResources::BindFrameBlock(GlProgram& p) {
    GLuint block = glGetUniformBlockIndex(p.id, "Frame");
    // A program that does not use the block reports GL_INVALID_INDEX and is left as it is.
    if (block != GL_INVALID_INDEX) {
        glUniformBlockBinding(p.id, block, kFrameBlockBinding);
    }
    // Samplers never change unit: the texture on 0, the shadow map on 1.
    GLint current = 0;
    // glUniform1i acts on the program in use, so `p` is put in use for a moment and the previous
    // one restored; a variant linked in the middle of a pass therefore does not change the
    // caller's program. A sampler the program lacks has location -1, which GL ignores.
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUseProgram(p.id);
    glUniform1i(p["uTex"], 0);
    glUniform1i(p["uShadowMap"], 1);
    glUseProgram(static_cast<GLuint>(current));
}

// For example, index 7 gives variant 7 % 5 = 2, kLitShadow4, and is textured because 7 >= 5. On
// failure the slot's id stays 0, which SurfaceProgram takes to mean not available.
bool GpuResources::MakeSurfaceProgram(int index, std::string* error) {
    const auto variant = static_cast<SurfaceVariant>(index % kVariantsPerTexture);
    const bool textured = index >= kVariantsPerTexture;
    const std::string defines = SurfaceDefines(variant, textured);
    const std::string vs = defines + shaders::kSurfaceVertex;
    const std::string fs = defines + shaders::kSurfaceFragment;
    GlProgram& p = surfaces[static_cast<size_t>(index)];
    std::string why;
    p.id = LinkProgram(vs.c_str(), fs.c_str(), &why);
    if (!p.id) {
        if (error) {
            *error = why;
        }
        return false;
    }
    BindFrameBlock(p);
    return true;
}

// The first matching condition wins: additive comes before unlit, and both ignore shadows. A lit
// surface that receives no shadows, or a tap count of 0, takes kLitNoShadow; tap counts of 1 to 3
// take the one-tap variant and 4 or more the four-tap one.
GlProgram& GpuResources::SurfaceProgram(const SurfaceKind& kind, bool textured, int shadowTaps) {
    static_assert(2 * kVariantsPerTexture == std::tuple_size_v<decltype(surfaces)>);
    SurfaceVariant variant = kind.additive                          ? kAdditive
                             : kind.unlit                           ? kUnlit
                             : !kind.receivesShadows || !shadowTaps ? kLitNoShadow
                             : shadowTaps >= 4                      ? kLitShadow4
                                                                    : kLitShadow1;
    const int index = SurfaceIndex(variant, textured);
    GlProgram& p = surfaces[static_cast<size_t>(index)];
    // The failure flag stops a variant that did not link from being compiled again, and logged
    // again, at every draw.
    if (!p.id && !surfaceFailed_[static_cast<size_t>(index)]) {
        std::string why;
        if (!MakeSurfaceProgram(index, &why)) {
            // The same sources as the variant Create made: a driver fault. Draw with that one instead.
            surfaceFailed_[static_cast<size_t>(index)] = true;
            Log::Warning("drawing: surface program variant " + std::to_string(index) + " failed (" + why +
                         ")");
        }
    }
    // The fallback was linked by Create, so it exists once Create has succeeded. It is untextured
    // and lit, so a failed variant still draws, but without its texture or unlit look.
    return p.id ? p : surfaces[static_cast<size_t>(SurfaceIndex(kLitShadow1, false))];
}

// The buffer keeps its name, so the pointers stored in the mesh vertex arrays stay valid. The
// batches' `first` values refer to this upload, so it has to come before the frame's instanced
// draws.
void GpuResources::UploadInstances(const std::vector<InstanceData>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // A fresh store each frame, so the driver never waits for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                 instances.data(), GL_STREAM_DRAW);
}

// Out-of-range details are clamped to the nearest level, while `kind` itself is not checked and
// must be a real mesh kind.
GpuMesh& GpuResources::Mesh(MeshKind kind, int detail) {
    detail = MeshHasDetailLevels(kind) ? std::clamp(detail, 0, kMeshDetailLevels - 1) : 0;
    return meshes[static_cast<int>(kind) * kMeshDetailLevels + detail];
}

// ES 3.0 instanced draws have no first-instance argument, so the start is moved by setting the
// pointers again for each batch. An instance is 32 * 4 = 128 bytes: with `first` = 3 the base is
// 384, and the emission attribute (i = 5) starts at 384 + 5 * 16 = 464. The mesh's vertex array is
// left bound for the draw.
GpuMesh& GpuResources::BindMeshInstances(MeshKind kind, int detail, uint32_t first) {
    GpuMesh& mesh = Mesh(kind, detail);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
    // The model matrix takes four attributes (one per column), then colour, emission, texture and rim.
    for (GLuint i = 0; i < kInstanceAttributes; ++i) {
        glVertexAttribPointer(kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
    }
    return mesh;
}

// Capacity at least doubles, so slowly rising counts do not refill the buffer each time: from 4096
// quads, a request for 5000 gives 8192 and one for 10000 gives 10000. Call it without a mesh's
// vertex array bound, since the index buffer binding would replace that mesh's own. The indices
// are 32 bits wide, unlike the 16-bit mesh indices, and draws must name the matching type.
void GpuResources::EnsureQuadIndices(size_t quads) {
    if (quads <= quadIboQuads) {
        return;
    }
    size_t n = std::max<size_t>(quads, quadIboQuads * 2);
    std::vector<uint32_t> idx;
    idx.reserve(n * 6);
    for (uint32_t q = 0; q < n; ++q) {
        // Quad 2, for instance, has corners 8 to 11 and becomes the triangles 8 9 10 and 8 10 11.
        uint32_t b = q * 4;
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
    quadIboQuads = n;
}

// Returns a texture name without promising that it is bound: a cache hit binds nothing, while an
// upload leaves the texture bound on the active unit. Callers therefore have to bind the result
// themselves.
GLuint GpuResources::TextureFor(const Texture2D* t) {
    if (!t || t->width() == 0 || t->height() == 0) {
        return white;
    }
    // Index and generation both go into the key, so two objects that had the same index at
    // different times do not share a texture. Index 5 with generation 2 gives 0x0000000500000002,
    // which SweepTextures splits again.
    uint64_t key = (static_cast<uint64_t>(t->id().index) << 32) | t->id().generation;
    CachedTexture& c = textures_[key];
    // Marked before the early return, so that a picture drawn from the cache also counts as used
    // and is not swept.
    c.lastUsed = frame;
    if (c.id && c.version == t->version()) {
        return c.id;
    }
    if (!c.id) {
        glGenTextures(1, &c.id);
    }
    glBindTexture(GL_TEXTURE_2D, c.id);
    // Pictures are stored top row first; GL's first row is the bottom one (v = 0).
    const int w = t->width();
    const int h = t->height();
    const bool coverage = t->format() == TextureFormat::Coverage8;
    const size_t stride = static_cast<size_t>(w) * Texture2D::BytesPerPixel(t->format());
    std::vector<uint8_t> flipped(t->pixels().size());
    for (int y = 0; y < h; ++y) {
        // With h = 4, row 0 of the copy comes from stored row 3 and row 3 from stored row 0.
        std::copy_n(t->pixels().data() + (h - 1 - y) * stride, stride, flipped.data() + y * stride);
    }
    // Rows are packed without padding. With GL's default alignment of 4, a coverage picture 5
    // texels wide would be read in steps of 8 bytes and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (coverage) {
        // One byte a texel, read as white with that alpha.
#ifdef __EMSCRIPTEN__
        // WebGL 2 has no texture swizzles: the page gets white texels with the coverage as their alpha.
        std::vector<uint8_t> white(flipped.size() * 4, 255);
        // The local `white` hides the member texture of that name. Its bytes start at 255, so only
        // each fourth one, the alpha, is written.
        for (size_t i = 0; i < flipped.size(); ++i) {
            white[i * 4 + 3] = flipped[i];
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
#else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    }
    // The smaller levels are made from level 0, so they have to be rebuilt after every upload, or
    // a smooth picture would show old contents at a distance.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->smooth ? GL_LINEAR : GL_NEAREST);
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    c.version = t->version();
    return c.id;
}

void GpuResources::SweepTextures() {
    // Textures whose object is gone, or unused for a while, give their memory back.
    for (auto it = textures_.begin(); it != textures_.end();) {
        ObjectId id{static_cast<uint32_t>(it->first >> 32), static_cast<uint32_t>(it->first & 0xffffffffu)};
        // An entry last used at frame 100 survives through frame 700 and goes at 701. Dropping the
        // texture of a living picture costs no more than a new upload when TextureFor next sees
        // it.
        if (!ObjectTable::Resolve(id) || frame - it->second.lastUsed > 600) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
