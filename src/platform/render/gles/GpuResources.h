#pragma once
// What the OpenGL ES back end keeps from frame to frame: its programs, the
// built-in meshes, the vertex arrays and buffers of particles and interface
// quads, the shared quad index buffer, the shadow map and the textures made
// from the engine's pictures (kept while their picture lives and is used).

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/Meshes.h"
#include "platform/render/gles/GlProgram.h"

namespace engine {

class Texture2D;

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    float boundsRadius = 0.0f;
};

/// One corner of a particle's quad, as the particle program reads it.
struct ParticleVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

struct InstanceData;
struct SurfaceKind;

/// Where the frame's shared values live for the mesh and shadow programs (uniform block "Frame").
inline constexpr GLuint kFrameBlockBinding = 0;

struct GpuResources {
    /// The surface program variants (see Shaders.h), made when first asked for; picked with SurfaceProgram.
    std::array<GlProgram, 10> surfaces;
    GlProgram shadow;
    GlProgram sky;
    GlProgram particle;
    GlProgram flat;
    /// Every built-in mesh at every detail level: Mesh() picks one.
    std::array<GpuMesh, kMeshKindCount * kMeshDetailLevels> meshes;
    GLuint emptyVao = 0;
    GLuint white = 0;
    GLuint shadowFbo = 0;
    GLuint shadowTex = 0;
    int shadowSize = 0;
    GLuint particleVao = 0;
    GLuint particleVbo = 0;
    GLuint flatVao = 0;
    GLuint flatVbo = 0;
    GLuint quadIbo = 0;  // shared by particles and flat quads: 0 1 2, 0 2 3 per quad
    size_t quadIboQuads = 0;
    /// The frame's mesh instances (every mesh vertex array reads its per-instance attributes from here).
    GLuint instanceVbo = 0;
    /// The frame's shared values, bound to kFrameBlockBinding.
    GLuint frameUbo = 0;
    /// Frames drawn so far; textures remember the frame they were last used in.
    uint64_t frame = 0;

    GpuResources() = default;
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;
    ~GpuResources();

    /// Makes every object above in the current context; false with `error` on failure.
    bool Create(std::string* error);
    /// The surface program for `kind`, with a texture or not, reading `shadowTaps` (0, 1 or 4) filtered
    /// shadow samples when it receives shadows.
    GlProgram& SurfaceProgram(const SurfaceKind& kind, bool textured, int shadowTaps);
    /// A depth texture of `size` x `size` texels with its framebuffer (remade when the size changes);
    /// false when the driver refuses it.
    bool MakeShadowMap(int size);
    /// Grows the quad index buffer to at least `quads` quads.
    void EnsureQuadIndices(size_t quads);
    /// Replaces the instance buffer's contents with the frame's instances.
    void UploadInstances(const std::vector<InstanceData>& instances);
    /// `kind` at detail level `detail` (flat meshes have one level).
    GpuMesh& Mesh(MeshKind kind, int detail);
    /// Binds the vertex array of `kind` at `detail` with its per-instance attributes pointing at instance
    /// `first` of the instance buffer; returns the mesh.
    GpuMesh& BindMeshInstances(MeshKind kind, int detail, uint32_t first);
    /// The texture for picture `t` (uploaded again when the picture changed); a white texel for none.
    GLuint TextureFor(const Texture2D* t);
    /// Frees the textures whose picture is gone or that were not used for a while.
    void SweepTextures();

private:
    /// Links surface variant `index` and binds its frame block and samplers.
    bool MakeSurfaceProgram(int index, std::string* error);
    /// Binds `p`'s uniform block "Frame" to kFrameBlockBinding and its samplers to units 0 and 1.
    void BindFrameBlock(GlProgram& p);

    struct CachedTexture {
        GLuint id = 0;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };
    std::map<uint64_t, CachedTexture> textures_;
    std::array<bool, std::tuple_size_v<decltype(surfaces)>> surfaceFailed_{};
};

}  // namespace engine
